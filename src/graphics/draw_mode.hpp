// The draw modes, defined once: the rule of each, and the dispatch to code
// built for one mode. The graphics library's primitives end in these, and
// so does the text of the media layer. Callers clip first; the span
// routines trust their pointers and lengths.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zelbrock {

enum : char {
  kModeReplace = 0,
  kModeXor = 1,
  kModeOr = 2,
  kModeAnd = 3,
  kModeTransparent = 4,
  kModeUnder = 5,
  kModeAdd = 6,
};
inline constexpr int kDrawModes = 7;  // text takes its mode modulo this

inline bool is_draw_mode(int mode) { return mode >= kModeReplace && mode <= kModeAdd; }

// --- the forms a pixel takes -----------------------------------------------------
// The loops combine one pixel at a time (unsigned char), several in one
// machine word (uint32_t or uint64_t, a byte each, no byte carrying into
// the next), or several as a vector of bytes (GCC's and Clang's vector
// types: a compare, a select or a wrapping addition is one instruction for
// all of them).
typedef unsigned char Pixels4 __attribute__((vector_size(4)));
typedef unsigned char Pixels8 __attribute__((vector_size(8)));
typedef unsigned char Pixels16 __attribute__((vector_size(16)));

// The byte b in every byte of a Word.
template <class Word>
constexpr Word every_byte(unsigned char b) {
  return static_cast<Word>(static_cast<Word>(~Word(0)) / 0xFF * b);
}

// 0xFF in each pixel of x that is 0, 0 in the others.
template <class P>
inline P zero_lanes(P x) {
  if constexpr (std::is_same_v<P, unsigned char>) {
    return x == 0 ? 0xFF : 0;
  } else if constexpr (std::is_integral_v<P>) {
    const P low7 = every_byte<P>(0x7F);
    const P nonzero = (((x & low7) + low7) | x) & ~low7;  // 0x80 where x is not 0
    return static_cast<P>(~((nonzero >> 7) * 0xFF));
  } else {
    return P(x == 0);
  }
}

// p + c in each pixel, modulo 256.
template <class P>
inline P add_lanes(P p, P c) {
  if constexpr (std::is_same_v<P, unsigned char>) {
    return static_cast<unsigned char>(p + c);
  } else if constexpr (std::is_integral_v<P>) {
    const P low7 = every_byte<P>(0x7F);  // add the low 7 bits, then the top bit
    return ((p & low7) + (c & low7)) ^ ((p ^ c) & ~low7);
  } else {
    return p + c;
  }
}

// --- the rules -------------------------------------------------------------------
// The new value of pixels p under colours c in mode Mode (0..6), in any of
// the forms above. One pixel chooses by a comparison (which the vectoriser
// turns into masks of its own in the long span loops); several choose
// through a mask of their lanes.
template <int Mode, class P>
inline P combine(P p, P c) {
  constexpr bool kOnePixel = std::is_same_v<P, unsigned char>;
  if constexpr (Mode == kModeReplace) return c;
  if constexpr (Mode == kModeXor) return P(p ^ c);
  if constexpr (Mode == kModeOr) return P(p | c);
  if constexpr (Mode == kModeAnd) return P(p & c);
  if constexpr (Mode == kModeTransparent) {  // c unless c is 0
    if constexpr (kOnePixel) return c != 0 ? c : p;
    else return P(c | (p & zero_lanes(c)));
  }
  if constexpr (Mode == kModeUnder) {  // c where p is 0
    if constexpr (kOnePixel) return p == 0 ? c : p;
    else return P(p | (c & zero_lanes(p)));
  }
  if constexpr (Mode == kModeAdd) return add_lanes(p, c);
}

// A stencil of one colour (a glyph) in mode Mode: `clear` is 0xFF where
// the stencil is clear and 0 where it is set, `colours` the colour in every
// pixel. The stencil's pixels are the colour where it is set and 0 where it
// is clear, combined as above; but in mode 4 the stencil decides, not the
// colour, so that colour 0 draws where it is set too.
template <int Mode, class P>
inline P combine_stencil(P p, P clear, P colours) {
  const P v = P(colours & ~clear);
  if constexpr (Mode == kModeTransparent) return P((p & clear) | v);
  else return combine<Mode>(p, v);
}

// Whether a colour of 0 leaves every pixel as it is in mode Mode.
template <int Mode>
constexpr bool zero_keeps_pixel = Mode == kModeXor || Mode == kModeOr ||
                                  Mode == kModeTransparent || Mode == kModeUnder ||
                                  Mode == kModeAdd;

// Calls f.operator()<M>() with the mode M as a template argument, so that
// the loops inside f are built once for each mode; other modes call
// nothing.
template <class F>
inline void with_mode(int mode, F&& f) {
  switch (mode) {
    case kModeReplace: f.template operator()<kModeReplace>(); break;
    case kModeXor: f.template operator()<kModeXor>(); break;
    case kModeOr: f.template operator()<kModeOr>(); break;
    case kModeAnd: f.template operator()<kModeAnd>(); break;
    case kModeTransparent: f.template operator()<kModeTransparent>(); break;
    case kModeUnder: f.template operator()<kModeUnder>(); break;
    case kModeAdd: f.template operator()<kModeAdd>(); break;
    default: break;
  }
}

// One pixel.
inline void plot(unsigned char* p, unsigned char c, int mode) {
  with_mode(mode, [&]<int M>() { *p = combine<M>(*p, c); });
}

// --- spans ---------------------------------------------------------------------
// Short spans (a 7-pixel cell row) are combined a word at a time: a call of
// memset or memcpy costs more than the few pixels of such a span.

// A span of n pixels, Word-size <= n <= twice that, set to colour c as its
// first and its last word (which may overlap).
template <class Word>
inline void set_two_words(unsigned char* dst, int n, unsigned char c) {
  const Word w = every_byte<Word>(c);
  std::memcpy(dst, &w, sizeof w);
  std::memcpy(dst + n - sizeof w, &w, sizeof w);
}

// n pixels from dst set to colour c.
inline void set_span(unsigned char* dst, int n, unsigned char c) {
  if (n >= 16) {
    std::memset(dst, c, static_cast<std::size_t>(n));
  } else if (n >= 8) {
    set_two_words<uint64_t>(dst, n, c);
  } else if (n >= 4) {
    set_two_words<uint32_t>(dst, n, c);
  } else {
    for (int i = 0; i < n; ++i) dst[i] = c;
  }
}

// A span of n pixels, Word-size <= n <= twice that, combined with colour c
// as its first and its last word; where they overlap both come from the
// pixels as they were.
template <int Mode, class Word>
inline void fill_two_words(unsigned char* dst, int n, unsigned char c) {
  const Word colours = every_byte<Word>(c);
  Word p0, p1;
  std::memcpy(&p0, dst, sizeof p0);
  std::memcpy(&p1, dst + n - sizeof p1, sizeof p1);
  p0 = combine<Mode>(p0, colours);
  p1 = combine<Mode>(p1, colours);
  std::memcpy(dst, &p0, sizeof p0);
  std::memcpy(dst + n - sizeof p1, &p1, sizeof p1);
}

// n pixels from dst (n >= 1) combined with colour c in mode Mode; mode 4
// here is the single-pixel rule (nothing for colour 0).
template <int Mode>
inline void fill_span_in(unsigned char* dst, int n, unsigned char c) {
  if constexpr (Mode == kModeReplace) {
    set_span(dst, n, c);
  } else if constexpr (Mode == kModeTransparent) {
    if (c != 0) set_span(dst, n, c);
  } else {
    if (n >= 16) {
      for (int i = 0; i < n; ++i) dst[i] = combine<Mode>(dst[i], c);
    } else if (n >= 8) {
      fill_two_words<Mode, uint64_t>(dst, n, c);
    } else if (n >= 4) {
      fill_two_words<Mode, uint32_t>(dst, n, c);
    } else {
      for (int i = 0; i < n; ++i) dst[i] = combine<Mode>(dst[i], c);
    }
  }
}

// n pixels from dst, all of colour c. Mode 4 here is the single-pixel rule
// (nothing for colour 0), not the outline of the area operations.
inline void fill_span(unsigned char* dst, int n, unsigned char c, int mode) {
  if (n <= 0) return;
  with_mode(mode, [dst, n, c]<int M>() { fill_span_in<M>(dst, n, c); });
}

// A span of n pixels, Word-size <= n <= twice that, as its first and its
// last word. Where they overlap both are combined from the pixels as they
// were, so the shared pixels get the same value from each.
template <int Mode, class Word>
inline void combine_two_words(unsigned char* dst, const unsigned char* src, int n) {
  constexpr int kSize = sizeof(Word);
  Word p0, c0, p1, c1;
  std::memcpy(&p0, dst, kSize);
  std::memcpy(&c0, src, kSize);
  std::memcpy(&p1, dst + n - kSize, kSize);
  std::memcpy(&c1, src + n - kSize, kSize);
  p0 = combine<Mode>(p0, c0);
  p1 = combine<Mode>(p1, c1);
  std::memcpy(dst, &p0, kSize);
  std::memcpy(dst + n - kSize, &p1, kSize);
}

// Eight pixels from dst combined with eight colours (a byte a pixel), in a
// mode where a colour of 0 leaves a pixel alone, so that the colours that
// are 0 write their pixels back as they were. The caller makes sure that
// the 8 bytes from dst lie in the frame buffer.
template <int Mode>
inline void combine_eight_bytes(unsigned char* dst, Pixels8 c) {
  static_assert(zero_keeps_pixel<Mode>);
  Pixels8 p;
  std::memcpy(&p, dst, 8);
  p = combine<Mode>(p, c);
  std::memcpy(dst, &p, 8);
}

// A span of n pixels, 4 <= n <= 7, in such a mode, as one 8-byte word: the
// colours from two 4-byte reads inside the span, the bytes past it 0.
template <int Mode>
inline void combine_eight(unsigned char* dst, const unsigned char* src, int n) {
  uint32_t low, high;
  std::memcpy(&low, src, 4);
  std::memcpy(&high, src + n - 4, 4);
  // The last n - 4 colours, moved to bytes 4.. of the word.
  const uint64_t word = uint64_t(low) | ((uint64_t(high) >> (8 * (8 - n))) << 32);
  Pixels8 c;
  std::memcpy(&c, &word, 8);
  combine_eight_bytes<Mode>(dst, c);
}

// The same from one 8-byte read, where the caller knows that all 8 bytes
// from src may be read; `span` has 0xFF in the bytes of the n pixels and 0
// past them.
template <int Mode>
inline void combine_eight_read_whole(unsigned char* dst, const unsigned char* src,
                                     Pixels8 span) {
  Pixels8 c;
  std::memcpy(&c, src, 8);
  combine_eight_bytes<Mode>(dst, c & span);
}

// 0xFF in the first n bytes and 0 past them, for n from 0 to 8.
inline constexpr uint64_t kFirstBytes[9] = {
    0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
    0xFFFFFFFFFFFFFFFF};

// n pixels from dst, 1 <= n <= 8, combined in such a mode with `colours`
// (the colour in every byte), as one 8-byte word whose colours past the
// span are 0. The caller makes sure that the 8 bytes from dst lie in the
// frame buffer.
template <int Mode>
inline void fill_eight(unsigned char* dst, int n, Pixels8 colours) {
  Pixels8 span;
  std::memcpy(&span, &kFirstBytes[n], 8);
  combine_eight_bytes<Mode>(dst, colours & span);
}

// n pixels from dst combined with the n colours from src in mode M; src
// must not lie in dst's span. The arguments come by value so that the
// compiler can see that the stores do not change them, and vectorise the
// long spans; short ones go a word at a time.
template <int Mode>
inline void combine_span(unsigned char* dst, const unsigned char* src, int n) {
  if constexpr (Mode == kModeReplace) {
    if (n >= 16) {
      std::memcpy(dst, src, static_cast<std::size_t>(n));
    } else if (n >= 8) {
      combine_two_words<Mode, uint64_t>(dst, src, n);
    } else if (n >= 4) {
      combine_two_words<Mode, uint32_t>(dst, src, n);
    } else {
      for (int i = 0; i < n; ++i) dst[i] = src[i];
    }
  } else {
    if (n >= 16) {
      for (int i = 0; i < n; ++i) dst[i] = combine<Mode>(dst[i], src[i]);
    } else if (n >= 8) {
      combine_two_words<Mode, uint64_t>(dst, src, n);
    } else if (n >= 4) {
      combine_two_words<Mode, uint32_t>(dst, src, n);
    } else {
      for (int i = 0; i < n; ++i) dst[i] = combine<Mode>(dst[i], src[i]);
    }
  }
}

// Offset of pixel (x, y) in the frame buffer, from shifts and additions;
// (x, y) must lie on the screen.
inline unsigned pixel_offset(int x, int y) {
  return (static_cast<unsigned>(y) << 8) + (static_cast<unsigned>(y) << 6) +
         static_cast<unsigned>(x);
}

inline bool on_screen(int32_t x, int32_t y) {
  return static_cast<uint32_t>(x) < 320u && static_cast<uint32_t>(y) < 200u;
}

inline int32_t clamp_to(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// a mod m for m > 0, never negative.
inline int32_t wrap(int32_t a, int32_t m) {
  int32_t r = a % m;
  return r < 0 ? r + m : r;
}

// Float to int, truncated towards zero; values beyond the int32 range (and
// NaN, as 0) are held at its ends, so that no conversion is undefined.
inline int32_t truncate_to_int(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace zelbrock

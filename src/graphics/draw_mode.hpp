// Inside the graphics library: the draw modes as one set of pixel and span
// routines that every primitive ends in. Callers clip first; these routines
// trust their pointers and lengths.
#pragma once

#include <cstdint>
#include <cstring>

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

inline bool is_draw_mode(int mode) { return mode >= kModeReplace && mode <= kModeAdd; }

// The new value of pixel p under colour c in mode Mode (0..6).
template <int Mode>
inline unsigned char combine(unsigned char p, unsigned char c) {
  if constexpr (Mode == kModeReplace) return c;
  if constexpr (Mode == kModeXor) return p ^ c;
  if constexpr (Mode == kModeOr) return p | c;
  if constexpr (Mode == kModeAnd) return p & c;
  if constexpr (Mode == kModeTransparent) return c != 0 ? c : p;
  if constexpr (Mode == kModeUnder) return p == 0 ? c : p;
  if constexpr (Mode == kModeAdd) return static_cast<unsigned char>(p + c);
}

// Calls f.operator()<M>() with the mode M as a template argument, so that
// the loops inside f are built once for each mode; other modes call
// nothing.
template <class F>
inline void with_mode(int mode, F&& f) {
  switch (mode) {
    case 0: f.template operator()<0>(); break;
    case 1: f.template operator()<1>(); break;
    case 2: f.template operator()<2>(); break;
    case 3: f.template operator()<3>(); break;
    case 4: f.template operator()<4>(); break;
    case 5: f.template operator()<5>(); break;
    case 6: f.template operator()<6>(); break;
    default: break;
  }
}

// One pixel.
inline void plot(unsigned char* p, unsigned char c, int mode) {
  with_mode(mode, [&]<int M>() { *p = combine<M>(*p, c); });
}

// --- several pixels in one machine word -------------------------------------------
// Short spans (a 7-pixel cell row) are combined a word at a time: Word is
// uint32_t or uint64_t, each of its bytes one pixel, and no byte carries
// into the next. A call of memset or memcpy costs more than the few pixels
// of such a span.

// The byte b in every byte of a Word.
template <class Word>
constexpr Word every_byte(unsigned char b) {
  return static_cast<Word>(static_cast<Word>(~Word(0)) / 0xFF * b);
}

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

template <int Mode, class Word>
inline Word combine_word(Word p, Word c);

// A span of n pixels, Word-size <= n <= twice that, combined with colour c
// as its first and its last word; where they overlap both come from the
// pixels as they were.
template <int Mode, class Word>
inline void fill_two_words(unsigned char* dst, int n, unsigned char c) {
  const Word colours = every_byte<Word>(c);
  Word p0, p1;
  std::memcpy(&p0, dst, sizeof p0);
  std::memcpy(&p1, dst + n - sizeof p1, sizeof p1);
  p0 = combine_word<Mode>(p0, colours);
  p1 = combine_word<Mode>(p1, colours);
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

// 0xFF in each byte of x that is 0, 0 in the others.
template <class Word>
inline Word zero_bytes(Word x) {
  const Word low7 = every_byte<Word>(0x7F);
  const Word nonzero = (((x & low7) + low7) | x) & ~low7;  // 0x80 where x is not 0
  return static_cast<Word>(~((nonzero >> 7) * 0xFF));
}

template <int Mode, class Word>
inline Word combine_word(Word p, Word c) {
  if constexpr (Mode == kModeReplace) return c;
  if constexpr (Mode == kModeXor) return p ^ c;
  if constexpr (Mode == kModeOr) return p | c;
  if constexpr (Mode == kModeAnd) return p & c;
  if constexpr (Mode == kModeTransparent) return c | (p & zero_bytes(c));
  if constexpr (Mode == kModeUnder) return p | (c & zero_bytes(p));
  if constexpr (Mode == kModeAdd) {
    const Word low7 = every_byte<Word>(0x7F);  // add the low 7 bits, then the top bit
    return ((p & low7) + (c & low7)) ^ ((p ^ c) & ~low7);
  }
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
  p0 = combine_word<Mode>(p0, c0);
  p1 = combine_word<Mode>(p1, c1);
  std::memcpy(dst, &p0, kSize);
  std::memcpy(dst + n - kSize, &p1, kSize);
}

// Whether a colour of 0 leaves every pixel as it is in mode Mode.
template <int Mode>
constexpr bool zero_keeps_pixel = Mode == kModeXor || Mode == kModeOr ||
                                  Mode == kModeTransparent || Mode == kModeUnder ||
                                  Mode == kModeAdd;

// Eight pixels from dst combined with eight colours (a byte a pixel), in a
// mode where a colour of 0 leaves a pixel alone, so that the colours that
// are 0 write their pixels back as they were. The bytes are combined as a
// vector of eight (GCC's and Clang's vector types: one instruction a step,
// and an addition that wraps in each byte). The caller makes sure that the
// 8 bytes from dst lie in the frame buffer.
typedef unsigned char EightBytes __attribute__((vector_size(8)));
template <int Mode>
inline void combine_eight_bytes(unsigned char* dst, EightBytes c) {
  static_assert(zero_keeps_pixel<Mode>);
  EightBytes p;
  std::memcpy(&p, dst, 8);
  if constexpr (Mode == kModeXor) p ^= c;
  if constexpr (Mode == kModeOr) p |= c;
  if constexpr (Mode == kModeTransparent) p = (p & (c == 0)) | c;
  if constexpr (Mode == kModeUnder) p |= c & (p == 0);
  if constexpr (Mode == kModeAdd) p += c;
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
  EightBytes c;
  std::memcpy(&c, &word, 8);
  combine_eight_bytes<Mode>(dst, c);
}

// The same from one 8-byte read, where the caller knows that all 8 bytes
// from src may be read; `span` has 0xFF in the bytes of the n pixels and 0
// past them.
template <int Mode>
inline void combine_eight_read_whole(unsigned char* dst, const unsigned char* src,
                                     EightBytes span) {
  EightBytes c;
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
inline void fill_eight(unsigned char* dst, int n, EightBytes colours) {
  EightBytes span;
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

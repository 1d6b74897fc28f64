#include "media/font.hpp"

#include <cstring>

#include "graphics/primitives.hpp"

namespace zelbrock {

unsigned char** font = nullptr;
unsigned char xfontsize = 0;
unsigned char yfontsize = 0;
unsigned char** font2 = nullptr;
unsigned char xfontsize2 = 0;
unsigned char yfontsize2 = 0;

namespace {

constexpr int kGlyphs = 256;

// Writer: the pending bits in stream order and how many there are (0..8).
unsigned char bit[8];
unsigned char numbits = 0;
// Reader: the byte being read, with the bits already delivered taken out,
// and how many of its bits are still to come (0..8).
unsigned char byte = 0;
unsigned char bitsleft = 0;

// Bytes of one glyph block: the two size bytes and one byte per pixel. The
// product of the unsigned sizes is at most 65025, so 16 bits hold it.
uint16_t glyph_block_size(unsigned char width, unsigned char height) {
  return static_cast<uint16_t>(width * height + 2);
}

// Moves the pen for a control code; false for a code that is drawn.
bool move_pen(unsigned char code, int16_t& x, int16_t& y, int16_t initx) {
  switch (code) {
    case 8: x = static_cast<int16_t>(x - xfontsize); return true;      // backspace
    case 9: x = static_cast<int16_t>(x + 4 * xfontsize); return true;  // tab
    case 10: y = static_cast<int16_t>(y + yfontsize); return true;     // line feed
    case 11: y = static_cast<int16_t>(y + 4 * yfontsize); return true; // vertical tab
    case 13:                                                           // carriage return
      x = initx;
      y = static_cast<int16_t>(y + yfontsize);
      return true;
    default: return false;
  }
}

// One row of a glyph onto the screen: `count` glyph pixels from `glyph` onto
// `count` screen pixels from `screen`, in a mode 0..6.
template <int Mode>
void glyph_row(unsigned char* screen, const unsigned char* glyph, int count, unsigned char colour) {
  for (int i = 0; i < count; ++i) {
    const bool set = glyph[i] != 0;
    const unsigned char v = set ? colour : 0;
    unsigned char& p = screen[i];
    if constexpr (Mode == 0) p = v;
    if constexpr (Mode == 1) p = static_cast<unsigned char>(p ^ v);
    if constexpr (Mode == 2) p = static_cast<unsigned char>(p | v);
    if constexpr (Mode == 3) p = static_cast<unsigned char>(p & v);
    if constexpr (Mode == 4) {
      // The glyph pixel decides, not the colour: colour 0 draws too.
      if (set) p = colour;
    }
    if constexpr (Mode == 5) {
      if (p == 0) p = v;
    }
    if constexpr (Mode == 6) p = static_cast<unsigned char>(p + v);
  }
}

// --- the same rule on several pixels at once ----------------------------------------
// Glyph rows of 4 to 15 pixels (the fonts are 6 and 8 wide) are drawn as
// their first and last group of 4 or 8 pixels, a vector of bytes (GCC's and
// Clang's vector types: a compare, a select or a wrapping addition is one
// instruction for all of them). Where the two groups overlap both are
// worked out from the pixels as they were, so they agree.
typedef unsigned char Pixels4 __attribute__((vector_size(4)));
typedef unsigned char Pixels8 __attribute__((vector_size(8)));
template <int Size> struct PixelGroup;
template <> struct PixelGroup<4> { using type = Pixels4; };
template <> struct PixelGroup<8> { using type = Pixels8; };

template <int Mode, class Group>
Group glyph_group(Group p, Group glyph, Group colours) {
  const Group set = glyph != 0;     // 0xFF where the glyph is set
  const Group v = colours & set;  // the colour there, 0 elsewhere
  if constexpr (Mode == 0) return v;
  if constexpr (Mode == 1) return p ^ v;
  if constexpr (Mode == 2) return p | v;
  if constexpr (Mode == 3) return p & v;
  if constexpr (Mode == 4) return (p & ~set) | v;
  if constexpr (Mode == 5) return p | (v & (p == 0));
  if constexpr (Mode == 6) return p + v;
}

template <int Mode, int Size>
void glyph_row_groups(unsigned char* screen, const unsigned char* glyph, int count,
                      unsigned char colour) {
  using Group = typename PixelGroup<Size>::type;
  static_assert(sizeof(Group) == Size);
  Group colours;
  std::memset(&colours, colour, Size);
  Group p0, g0;
  std::memcpy(&p0, screen, Size);
  std::memcpy(&g0, glyph, Size);
  if (count == Size) {  // one group is the whole row (the 8-pixel font)
    p0 = glyph_group<Mode>(p0, g0, colours);
    std::memcpy(screen, &p0, Size);
    return;
  }
  Group p1, g1;
  std::memcpy(&p1, screen + count - Size, Size);
  std::memcpy(&g1, glyph + count - Size, Size);
  p0 = glyph_group<Mode>(p0, g0, colours);
  p1 = glyph_group<Mode>(p1, g1, colours);
  std::memcpy(screen, &p0, Size);
  std::memcpy(screen + count - Size, &p1, Size);
}

// All the visible rows of a glyph, the way to draw a row chosen once.
template <int Mode>
void glyph_rows(unsigned char* screen, const unsigned char* glyph, int width, int rows, int count,
                unsigned char colour) {
  for (int row = 0; row < rows; ++row, screen += kScreenWidth, glyph += width) {
    if (count >= 4 && count < 8) glyph_row_groups<Mode, 4>(screen, glyph, count, colour);
    else if (count >= 8 && count < 16) glyph_row_groups<Mode, 8>(screen, glyph, count, colour);
    else glyph_row<Mode>(screen, glyph, count, colour);
  }
}

using GlyphRows = void (*)(unsigned char*, const unsigned char*, int, int, int, unsigned char);
constexpr GlyphRows kGlyphRows[7] = {glyph_rows<0>, glyph_rows<1>, glyph_rows<2>, glyph_rows<3>,
                                     glyph_rows<4>, glyph_rows<5>, glyph_rows<6>};

}  // namespace

void toggle_fonts() {
  unsigned char** tempfont = font;
  unsigned char tempxfontsize = xfontsize;
  unsigned char tempyfontsize = yfontsize;
  font = font2;
  xfontsize = xfontsize2;
  yfontsize = yfontsize2;
  font2 = tempfont;
  xfontsize2 = tempxfontsize;
  yfontsize2 = tempyfontsize;
}

char load_font(const char* name) {
  FILE* fin = fopen(name, "rb");
  // Without the file the old font stays current, so the text keeps being
  // drawn with it.
  if (fin == nullptr) return 0;

  // A file too short for its two size bytes is no font: as for a missing
  // file, the old font stays, sizes and all.
  const int width = fgetc(fin);
  const int height = fgetc(fin);
  if (width == EOF || height == EOF) {
    fclose(fin);
    return 0;
  }

  char bad = 0;
  // The sizes change before the old glyphs go, and stay even if the
  // allocation below fails.
  xfontsize = static_cast<unsigned char>(width);
  yfontsize = static_cast<unsigned char>(height);
  if (font != nullptr) unload_font();

  const uint16_t size = glyph_block_size(xfontsize, yfontsize);
  font = static_cast<unsigned char**>(malloc(kGlyphs * sizeof(unsigned char*)));
  if (font == nullptr) {
    bad = 1;
  } else {
    for (int c = 0; c < kGlyphs; ++c) {
      font[c] = static_cast<unsigned char*>(malloc(size));
      if (font[c] == nullptr) bad = 1;
    }
    if (bad) {
      for (int c = 0; c < kGlyphs; ++c) free(font[c]);
      free(font);
      font = nullptr;
    }
  }

  if (!bad) {
    for (int c = 0; c < kGlyphs; ++c) {
      unsigned char* glyph = font[c];
      glyph[0] = xfontsize;
      glyph[1] = yfontsize;
      // A bit past the end of the file reads as -1, stored as 255: set.
      for (uint16_t i = 2; i < size; ++i) glyph[i] = static_cast<unsigned char>(readbit(fin));
    }
  }
  fclose(fin);
  return bad ? 0 : 1;
}

void unload_font() {
  if (font == nullptr) return;
  for (int c = 0; c < kGlyphs; ++c)
    if (font[c] != nullptr) free(font[c]);
  free(font);
  font = nullptr;
}

void save_font(const char* name) {
  if (font == nullptr) return;
  FILE* fout = fopen(name, "wb");
  if (fout == nullptr) return;
  fputc(xfontsize, fout);
  fputc(yfontsize, fout);
  const uint16_t size = glyph_block_size(xfontsize, yfontsize);
  for (int c = 0; c < kGlyphs; ++c)
    for (uint16_t i = 2; i < size; ++i) writebit(fout, font[c][i] != 0 ? 1 : 0);
  // The flush always completes a byte: on a byte boundary it is one more 0.
  writebit(fout, -1);
  fclose(fout);
}

char readbit(FILE* fin) {
  if (feof(fin) && bitsleft == 0) return -1;
  if (bitsleft == 0) {
    // The read that finds the end gives EOF, whose low byte is eight set bits.
    byte = static_cast<unsigned char>(fgetc(fin));
    bitsleft = 8;
  }
  --bitsleft;
  const unsigned char power = static_cast<unsigned char>(1u << bitsleft);
  if (byte >= power) {
    byte = static_cast<unsigned char>(byte - power);
    return 1;
  }
  return 0;
}

void writebit(FILE* fout, char bitval) {
  if (bitval == -1) {
    while (numbits < 8) bit[numbits++] = 0;
  } else {
    bit[numbits++] = bitval != 0 ? 1 : 0;
  }
  if (numbits == 8) {
    unsigned char out = 0;
    for (int i = 0; i < 8; ++i) out = static_cast<unsigned char>((out << 1) | bit[i]);
    fputc(out, fout);
    numbits = 0;
  }
}

namespace {
// One glyph with its top-left pixel at (x1, y1), clipped to the screen, its
// rows drawn by `rows`.
inline void draw_glyph(int16_t x1, int16_t y1, const unsigned char* glyph, GlyphRows rows,
                       unsigned char colour) {
  const int width = glyph[0];
  const int height = glyph[1];
  // Clip once: the glyph columns and rows that land on the screen.
  const int first_col = x1 < 0 ? -x1 : 0;
  const int last_col = x1 + width > kScreenWidth ? kScreenWidth - x1 : width;  // one past
  const int first_row = y1 < 0 ? -y1 : 0;
  const int last_row = y1 + height > kScreenHeight ? kScreenHeight - y1 : height;
  const int count = last_col - first_col;
  if (count <= 0 || first_row >= last_row) return;

  const unsigned char* pixels = glyph + 2 + first_row * width + first_col;
  const int madd = (y1 + first_row) * kScreenWidth + x1 + first_col;
  rows(vmem + madd, pixels, width, last_row - first_row, count, colour);
}

// The mode as putfont() takes it: modulo 7 with the sign of the dividend (7
// is 0, -7 is 0); null for a negative remainder, which draws nothing.
GlyphRows rows_for_mode(char mode) {
  const int remainder = mode % 7;  // keeps the dividend's sign: -1 stays -1
  return remainder < 0 ? nullptr : kGlyphRows[remainder];
}
}  // namespace

void drawtext(int16_t x, int16_t y, const unsigned char* string, unsigned char colour, char mode) {
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(string));
  const int16_t initx = x;
  // What putfont() looks up for every character, looked up once.
  const GlyphRows rows = font != nullptr ? rows_for_mode(mode) : nullptr;
  for (std::size_t n = 0; n < length; ++n) {
    while (move_pen(string[n], x, y, initx))
      if (++n == length) return;
    if (rows != nullptr) draw_glyph(x, y, font[string[n]], rows, colour);
    x = static_cast<int16_t>(x + xfontsize);
  }
}

void putfont(int16_t x1, int16_t y1, unsigned char picnum, unsigned char colour, char mode) {
  if (font == nullptr) return;
  const GlyphRows rows = rows_for_mode(mode);
  if (rows != nullptr) draw_glyph(x1, y1, font[picnum], rows, colour);
}

}  // namespace zelbrock

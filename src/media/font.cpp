#include "media/font.hpp"

#include <array>
#include <cstring>
#include <utility>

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
inline bool move_pen(unsigned char code, int16_t& x, int16_t& y, int16_t initx) {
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

// The same kept out of line, for drawtext()'s single characters and glyphs
// that are not whole cells, so that its loop over whole cells keeps its
// values in registers.
[[gnu::noinline]] void draw_cut_glyph(int16_t x1, int16_t y1, const unsigned char* glyph,
                                      GlyphRows rows, unsigned char colour) {
  draw_glyph(x1, y1, glyph, rows, colour);
}

// The mode as putfont() takes it: modulo 7 with the sign of the dividend (7
// is 0, -7 is 0); null for a negative remainder, which draws nothing.
GlyphRows rows_for_mode(char mode) {
  const int remainder = mode % 7;  // keeps the dividend's sign: -1 stays -1
  return remainder < 0 ? nullptr : kGlyphRows[remainder];
}
}  // namespace

namespace {

// --- whole cells of a font 4 to 8 pixels wide ----------------------------------------
// Most text lies wholly on the screen, in a font 4 to 8 pixels wide (the
// game's are 6 and 8). There a glyph row is one 8-byte vector, and two rows
// of the glyph are read as one of 16 bytes: the glyph's pixels read 16 or 8
// at a time, the screen's 8 from each row's first pixel, the bytes past the
// glyph's width written back as they were (in mode 0, when the next cell
// covers them, written with anything). Only drawtext() takes this path; a
// glyph partly off the screen, or of another size than the font's, goes the
// way putfont() draws it.
typedef unsigned char Pixels16 __attribute__((vector_size(16)));

// The codes that move the pen (8, 9, 10, 11 and 13) as bits, and with them
// the terminating zero.
inline bool moves_pen(unsigned char code) { return code < 14 && ((0x2F00u >> code) & 1u) != 0; }
inline bool ends_run(unsigned char code) { return code < 14 && ((0x2F01u >> code) & 1u) != 0; }

// The 16 bytes from byte N on, zeros after them.
template <int N, std::size_t... I>
inline Pixels16 bytes_from(Pixels16 v, std::index_sequence<I...>) {
  return __builtin_shufflevector(v, Pixels16{}, (I + N < 16 ? int(I + N) : 16)...);
}
template <int N>
inline Pixels16 bytes_from(Pixels16 v) {
  return bytes_from<N>(v, std::make_index_sequence<16>{});
}
inline Pixels8 low_half(Pixels16 v) {
  return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7);
}
inline Pixels16 halves(Pixels8 low, Pixels8 high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The pixels of a cell in mode Mode, where the glyph is clear (0xFF in
// `clear`) or set.
template <int Mode, class V>
inline V text_pixels(V p, V clear, V colours) {
  const V v = colours & ~clear;  // the colour where set, 0 where clear
  if constexpr (Mode == 0) return v;
  if constexpr (Mode == 1) return p ^ v;
  if constexpr (Mode == 2) return p | v;
  if constexpr (Mode == 3) return p & v;
  if constexpr (Mode == 4) return (p & clear) | v;
  if constexpr (Mode == 5) return p | (v & (p == 0));
  if constexpr (Mode == 6) return p + v;
}

// 0xFF in the first W bytes, 0 past them.
template <int W>
inline Pixels8 first_bytes() {
  const uint64_t word = W == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * W)) - 1;
  Pixels8 v;
  std::memcpy(&v, &word, 8);
  return v;
}

// One row of a cell W pixels wide from `screen`, `clear` saying where the
// glyph is clear in its first W bytes. Mode 0 writes the bytes past the
// width with anything when Spill allows, else stores the row as two
// overlapping groups of 4; the other modes write those bytes back as they
// were.
template <int W, bool Spill>
inline void store_row(unsigned char* screen, Pixels8 v) {
  if constexpr (W == 8 || Spill) {
    std::memcpy(screen, &v, 8);
  } else {
    uint64_t word;
    std::memcpy(&word, &v, 8);
    const auto low = uint32_t(word), high = uint32_t(word >> (8 * (W - 4)));
    std::memcpy(screen, &low, 4);
    std::memcpy(screen + W - 4, &high, 4);
  }
}

template <int Mode, int W, bool Spill>
inline void cell_row(unsigned char* screen, Pixels8 clear, Pixels8 colours) {
  if constexpr (Mode == 0) {
    store_row<W, Spill>(screen, text_pixels<0>(Pixels8{}, clear, colours));
  } else {
    Pixels8 p;
    std::memcpy(&p, screen, 8);
    if constexpr (W == 8) {
      p = text_pixels<Mode>(p, clear, colours);
    } else if constexpr (Mode == 3) {
      const Pixels8 lanes = first_bytes<W>();
      p = (text_pixels<Mode>(p, clear, colours) & lanes) | (p & ~lanes);
    } else {
      // Clear past the width: in these modes a clear pixel stays as it is.
      p = text_pixels<Mode>(p, clear | ~first_bytes<W>(), colours);
    }
    std::memcpy(screen, &p, 8);
  }
}

// Two glyph rows from `pixels` (the first of them) as 16 bytes, the second
// from byte W.
template <int Mode, int W, bool Spill>
inline void cell_rows_pair(unsigned char* screen, Pixels16 glyph, Pixels8 colours) {
  const Pixels16 clear = glyph == 0;
  if constexpr (Mode == 0) {
    // Both rows' colours at once, then stored a row at a time.
    const Pixels16 v = text_pixels<0>(Pixels16{}, clear, halves(colours, colours));
    store_row<W, Spill>(screen, low_half(v));
    store_row<W, Spill>(screen + kScreenWidth, low_half(bytes_from<W>(v)));
  } else if constexpr (W == 8) {
    // Both rows as one vector.
    Pixels8 upper, lower;
    std::memcpy(&upper, screen, 8);
    std::memcpy(&lower, screen + kScreenWidth, 8);
    const Pixels16 p = text_pixels<Mode>(halves(upper, lower), clear, halves(colours, colours));
    upper = low_half(p);
    lower = low_half(bytes_from<8>(p));
    std::memcpy(screen, &upper, 8);
    std::memcpy(screen + kScreenWidth, &lower, 8);
  } else {
    cell_row<Mode, W, Spill>(screen, low_half(clear), colours);
    cell_row<Mode, W, Spill>(screen + kScreenWidth, low_half(bytes_from<W>(clear)), colours);
  }
}

// How the rows of the font's cells are read, the same for every glyph. For
// a font 6 to 8 pixels wide with h * W >= 14 pixels a glyph: two rows at a
// time from 16 bytes, `pairs` of them with those 16 bytes in the block from
// their start (3 rows, 3 * W >= 16 bytes, or in a font 8 wide the 2 rows);
// then the last two rows as the 16 bytes that end the block, moved down, or
// the last row as its 8. Else a row at a time: `singles` rows from their 8
// bytes (each followed in the block by one of W >= 4 pixels), then the last
// row as the 8 bytes that end the block (h * W >= 6 puts them after its
// start), moved down.
struct CellRows {
  int h;
  int pairs;
  int singles;
  bool last_pair;  // else the last row alone, if any is left
};

template <int W>
CellRows cell_rows_of(int h) {
  if (W >= 6 && h * W >= 14) {
    if (W == 8) return {h, h >> 1, 0, false};
    return {h, (h - 1) >> 1, 0, (h & 1) == 0};
  }
  return {h, 0, h - 1, false};
}

// A cell of W x h pixels wholly on the screen from `screen`, its glyph's
// pixels from `pixels`, in mode Mode; a cell narrower than 8 needs, in the
// modes other than 0, the 8 bytes from each row's first pixel in the frame
// buffer, and in mode 0 with Spill the next cell drawn after it.
template <int Mode, int W, bool Spill>
inline void whole_cell(unsigned char* screen, const unsigned char* pixels, CellRows rows,
                       Pixels8 colours) {
  const unsigned char* const end = pixels + rows.h * W;
  if constexpr (W >= 6) {
    for (int k = 0; k < rows.pairs; ++k, pixels += 2 * W, screen += 2 * kScreenWidth) {
      Pixels16 glyph;
      std::memcpy(&glyph, pixels, 16);
      cell_rows_pair<Mode, W, Spill>(screen, glyph, colours);
    }
    if (rows.last_pair) {
      Pixels16 glyph;
      std::memcpy(&glyph, end - 16, 16);
      cell_rows_pair<Mode, W, Spill>(screen, bytes_from<16 - 2 * W>(glyph), colours);
      return;
    }
  }
  for (int k = 0; k < rows.singles; ++k, pixels += W, screen += kScreenWidth) {
    Pixels8 glyph;
    std::memcpy(&glyph, pixels, 8);
    cell_row<Mode, W, Spill>(screen, glyph == 0, colours);
  }
  if (pixels == end) return;
  uint64_t word;
  std::memcpy(&word, end - 8, 8);
  word >>= 8 * (8 - W);
  Pixels8 glyph;
  std::memcpy(&glyph, &word, 8);
  cell_row<Mode, W, Spill>(screen, glyph == 0, colours);
}

// Two cells side by side of a font 8 pixels wide, wholly on the screen from
// `screen`, their glyphs' pixels from `left` and `right`: each row of both
// as one vector of 16 bytes, two rows of each glyph read as 16 bytes.
template <int Mode>
inline void two_whole_cells_row(unsigned char* screen, Pixels16 glyphs, Pixels16 colours) {
  Pixels16 p{};
  if constexpr (Mode != 0) std::memcpy(&p, screen, 16);
  const Pixels16 clear = glyphs == 0;
  p = text_pixels<Mode>(p, clear, colours);
  std::memcpy(screen, &p, 16);
}

template <int Mode>
inline void two_whole_cells(unsigned char* screen, const unsigned char* left,
                            const unsigned char* right, int h, Pixels8 colours) {
  const Pixels16 both_colours = halves(colours, colours);
  for (int pair = 0; pair < h >> 1; ++pair, left += 16, right += 16, screen += 2 * kScreenWidth) {
    Pixels16 l, r;
    std::memcpy(&l, left, 16);
    std::memcpy(&r, right, 16);
    // The upper rows of both glyphs, then the lower ones.
    const Pixels16 upper =
        __builtin_shufflevector(l, r, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const Pixels16 lower =
        __builtin_shufflevector(l, r, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    two_whole_cells_row<Mode>(screen, upper, both_colours);
    two_whole_cells_row<Mode>(screen + kScreenWidth, lower, both_colours);
  }
  if (h & 1) {
    Pixels8 l, r;
    std::memcpy(&l, left, 8);
    std::memcpy(&r, right, 8);
    two_whole_cells_row<Mode>(screen, halves(l, r), both_colours);
  }
}

// --- two cells of a font 6 or 7 wide in mode 0 ---------------------------------------
// Each row of both as one 16-byte store instead of two of 8: the stores, not
// the vector arithmetic, are what a status line waits for. The 16 - 2W
// bytes past them are written with anything, so a third whole cell must be
// drawn after them.

// 0xFF in the first W of 16 bytes, 0 past them.
template <int W>
inline Pixels16 first_bytes16() {
  Pixels16 v{};
  for (int i = 0; i < W; ++i) v[i] = 0xFF;
  return v;
}
// The 16 bytes moved N bytes on, zeros before them.
template <int N, std::size_t... I>
inline Pixels16 bytes_to(Pixels16 v, std::index_sequence<I...>) {
  return __builtin_shufflevector(Pixels16{}, v, (I < N ? 0 : int(I - N + 16))...);
}
template <int N>
inline Pixels16 bytes_to(Pixels16 v) {
  return bytes_to<N>(v, std::make_index_sequence<16>{});
}

// Two rows of both cells, from two rows of each glyph as 16 bytes (the
// second row from byte W).
template <int W>
inline void two_cells_rows_pair(unsigned char* screen, Pixels16 left, Pixels16 right,
                                Pixels16 colours) {
  const Pixels16 first = first_bytes16<W>();
  const Pixels16 l = text_pixels<0>(Pixels16{}, Pixels16(left == 0), colours);
  const Pixels16 r = text_pixels<0>(Pixels16{}, Pixels16(right == 0), colours);
  const Pixels16 upper = (l & first) | bytes_to<W>(r);
  const Pixels16 lower = (bytes_from<W>(l) & first) | (r & bytes_to<W>(first));
  std::memcpy(screen, &upper, 16);
  std::memcpy(screen + kScreenWidth, &lower, 16);
}

// Both cells, their glyphs' pixels from `left` and `right`, in a font whose
// rows are all read in pairs (CellRows' last_pair).
template <int W>
inline void two_cells_mode0(unsigned char* screen, const unsigned char* left,
                            const unsigned char* right, CellRows rows, Pixels16 colours) {
#pragma GCC unroll 8
  for (int k = 0; k < rows.pairs; ++k, left += 2 * W, right += 2 * W, screen += 2 * kScreenWidth) {
    Pixels16 l, r;
    std::memcpy(&l, left, 16);
    std::memcpy(&r, right, 16);
    two_cells_rows_pair<W>(screen, l, r, colours);
  }
  // The last two rows from the 16 bytes that end each block, moved down.
  Pixels16 l, r;
  std::memcpy(&l, left + 2 * W - 16, 16);
  std::memcpy(&r, right + 2 * W - 16, 16);
  two_cells_rows_pair<W>(screen, bytes_from<16 - 2 * W>(l), bytes_from<16 - 2 * W>(r), colours);
}

// The pixels of the glyph of `code` when it is a whole cell of the font,
// `cell_size` its width and height as stored; null when the code ends a run
// of cells (the terminating zero, a code that moves the pen) or its glyph is
// of another size.
inline const unsigned char* cell_pixels(unsigned char* const* glyphs, unsigned char code,
                                        uint16_t cell_size) {
  if (ends_run(code)) return nullptr;
  const unsigned char* const glyph = glyphs[code];
  uint16_t size;
  std::memcpy(&size, glyph, 2);  // width, then height
  return size == cell_size ? glyph + 2 : nullptr;
}

// The run of whole cells side by side from `cell`, the glyphs of the codes
// from `codes`, at most `room` of them: up to a code that ends the run or a
// glyph of another size. Gives the number drawn. Out of line, with
// registers of its own. H is the font's height where it is known when
// compiling (the game's fonts), so that a cell's rows unroll; 0 takes it
// from `rows`.
template <int Mode, int W, int H>
[[gnu::noinline]] std::size_t draw_whole_cells(unsigned char* cell, unsigned char* const* glyphs,
                                               const unsigned char* codes, std::size_t room,
                                               CellRows rows, Pixels8 colours) {
  if constexpr (H != 0) rows = cell_rows_of<W>(H);
  const uint16_t cell_size = uint16_t(W | rows.h << 8);
  std::size_t n = 0;
  if constexpr (W == 8) {
    // The cells of a row lie side by side: two at a time.
    for (; n + 2 <= room; n += 2, cell += 16) {
      const unsigned char* const left = cell_pixels(glyphs, codes[n], cell_size);
      if (left == nullptr) return n;
      const unsigned char* const right = cell_pixels(glyphs, codes[n + 1], cell_size);
      if (right == nullptr) {
        whole_cell<Mode, W, false>(cell, left, rows, colours);
        return n + 1;
      }
      two_whole_cells<Mode>(cell, left, right, rows.h, colours);
    }
    if (n == room) return n;
    const unsigned char* const last = cell_pixels(glyphs, codes[n], cell_size);
    if (last == nullptr) return n;
    whole_cell<Mode, W, false>(cell, last, rows, colours);
    return n + 1;
  } else {
    const unsigned char* pixels = cell_pixels(glyphs, codes[0], cell_size);
    if (pixels == nullptr) return 0;
    // In mode 0 a cell is drawn over the next when the next is drawn too;
    // in a font 6 or 7 wide two at a time while a third follows them.
    const bool by_twos = Mode == 0 && W >= 6 && rows.singles == 0 && rows.last_pair;
    const Pixels16 both_colours = halves(colours, colours);
    for (n = 1; n < room; ++n, cell += W) {
      const unsigned char* const next = cell_pixels(glyphs, codes[n], cell_size);
      if (next == nullptr) break;
      if constexpr (Mode == 0 && W >= 6) {
        const unsigned char* const after =
            by_twos && n + 1 < room ? cell_pixels(glyphs, codes[n + 1], cell_size) : nullptr;
        if (after != nullptr) {
          two_cells_mode0<W>(cell, pixels, next, rows, both_colours);
          pixels = after;
          ++n;
          cell += W;
          continue;
        }
      }
      whole_cell<Mode, W, true>(cell, pixels, rows, colours);
      pixels = next;
    }
    whole_cell<Mode, W, false>(cell, pixels, rows, colours);
    return n;
  }
}

// The x one past the last at which a cell of a font W x h lies wholly on
// the screen with its top at y (in the modes that read 8 bytes a row, with
// those bytes in the frame buffer); 0 when none does.
template <int Mode, int W>
inline int cell_columns(int y, int h) {
  if (h * W < 6 || y < 0 || y > kScreenHeight - h) return 0;
  return Mode != 0 && W < 8 && y + h == kScreenHeight ? 313 : 321 - W;
}

// The run of whole cells from `codes` with the pen at (x, y), as many as
// there is room for before the screen's edge: the number drawn.
template <int Mode, int W, int H>
inline std::size_t cells_at(int x, int y, const unsigned char* codes, CellRows rows,
                            Pixels8 colours) {
  const int columns = cell_columns<Mode, W>(y, rows.h);
  if (x < 0 || x >= columns) return 0;
  const std::size_t room = std::size_t((columns - 1 - x) / W + 1);
  return draw_whole_cells<Mode, W, H>(vmem + y * kScreenWidth + x, font, codes, room, rows,
                                      colours);
}

// The rest of a line of text, from its code n with the pen at (x, y): the
// codes that move the pen, glyphs partly off the screen or of another size
// as putfont() draws them, and the runs of whole cells between them.
template <int Mode, int W, int H>
[[gnu::noinline]] void rest_of_text(int16_t initx, int16_t x, int16_t y, const unsigned char* string,
                                    std::size_t n, unsigned char colour) {
  const CellRows rows = cell_rows_of<W>(H != 0 ? H : yfontsize);
  Pixels8 colours;
  std::memset(&colours, colour, 8);
  while (string[n] != 0) {
    const unsigned char code = string[n];
    if (moves_pen(code)) {
      move_pen(code, x, y, initx);
      ++n;
      continue;
    }
    const std::size_t run = cells_at<Mode, W, H>(x, y, string + n, rows, colours);
    if (run == 0) {
      draw_cut_glyph(x, y, font[code], kGlyphRows[Mode], colour);
      x = static_cast<int16_t>(x + W);
      ++n;
      continue;
    }
    x = static_cast<int16_t>(x + run * W);
    n += run;
  }
}

// drawtext() for a font W pixels wide in mode Mode: runs of whole cells
// through whole_cell() (in a font 8 wide, two side by side through
// two_whole_cells()), the other glyphs as putfont() draws them. Most lines
// are a single run, drawn from here; whatever follows it, out of line.
template <int Mode, int W, int H>
void text_of_width(int16_t x, int16_t y, const unsigned char* string, unsigned char colour) {
  Pixels8 colours;
  std::memset(&colours, colour, 8);
  const std::size_t run =
      cells_at<Mode, W, H>(x, y, string, cell_rows_of<W>(H != 0 ? H : yfontsize), colours);
  if (string[run] != 0)
    rest_of_text<Mode, W, H>(x, static_cast<int16_t>(x + run * W), y, string, run, colour);
}

using TextOfWidth = void (*)(int16_t, int16_t, const unsigned char*, unsigned char);
template <int Mode>
constexpr std::array<TextOfWidth, 5> widths_of_mode() {
  return {text_of_width<Mode, 4, 0>, text_of_width<Mode, 5, 0>, text_of_width<Mode, 6, 0>,
          text_of_width<Mode, 7, 0>, text_of_width<Mode, 8, 0>};
}
constexpr std::array<std::array<TextOfWidth, 5>, 7> kTextOfWidth = {
    widths_of_mode<0>(), widths_of_mode<1>(), widths_of_mode<2>(), widths_of_mode<3>(),
    widths_of_mode<4>(), widths_of_mode<5>(), widths_of_mode<6>()};

// The game's two fonts, 6 x 6 and 8 x 10, with their heights compiled in.
template <int W, int H>
constexpr std::array<TextOfWidth, 7> modes_of_size() {
  return {text_of_width<0, W, H>, text_of_width<1, W, H>, text_of_width<2, W, H>,
          text_of_width<3, W, H>, text_of_width<4, W, H>, text_of_width<5, W, H>,
          text_of_width<6, W, H>};
}
constexpr std::array<TextOfWidth, 7> kText6x6 = modes_of_size<6, 6>();
constexpr std::array<TextOfWidth, 7> kText8x10 = modes_of_size<8, 10>();

// The way a line of text is drawn in the current font (4 to 8 wide) and a
// mode 0..6.
TextOfWidth text_for_font(int mode) {
  if (xfontsize == 6 && yfontsize == 6) return kText6x6[mode];
  if (xfontsize == 8 && yfontsize == 10) return kText8x10[mode];
  return kTextOfWidth[mode][xfontsize - 4];
}

// drawtext() glyph by glyph, as putfont() draws each, for fonts of other
// widths.
[[gnu::noinline]] void text_by_glyphs(int16_t x, int16_t y, const unsigned char* string,
                                      unsigned char colour, int mode) {
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(string));
  const int16_t initx = x;
  const GlyphRows rows = kGlyphRows[mode];
  for (std::size_t n = 0; n < length; ++n) {
    while (move_pen(string[n], x, y, initx))
      if (++n == length) return;
    draw_glyph(x, y, font[string[n]], rows, colour);
    x = static_cast<int16_t>(x + xfontsize);
  }
}

}  // namespace

void drawtext(int16_t x, int16_t y, const unsigned char* string, unsigned char colour, char mode) {
  // Without a font, or in a mode that draws nothing, the pen only moves.
  if (font == nullptr) return;
  // The modes callers use, 0 to 6, without the division.
  const int remainder = mode >= 0 && mode < 7 ? mode : mode % 7;  // -1 stays -1
  if (remainder < 0) return;
  if (string[0] == 0) return;
  // A single character costs less the way putfont() draws it than the
  // setting up of a line does.
  if (string[1] == 0) {
    const unsigned char code = string[0];
    if (!moves_pen(code)) draw_cut_glyph(x, y, font[code], kGlyphRows[remainder], colour);
    return;
  }
  if (xfontsize >= 4 && xfontsize <= 8) {
    text_for_font(remainder)(x, y, string, colour);
    return;
  }
  text_by_glyphs(x, y, string, colour, remainder);
}

void putfont(int16_t x1, int16_t y1, unsigned char picnum, unsigned char colour, char mode) {
  if (font == nullptr) return;
  const GlyphRows rows = rows_for_mode(mode);
  if (rows != nullptr) draw_glyph(x1, y1, font[picnum], rows, colour);
}

}  // namespace zelbrock

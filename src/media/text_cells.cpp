#include "media/text_cells.hpp"

#include <cstddef>
#include <cstring>

#include "graphics/draw_mode.hpp"
#include "graphics/primitives.hpp"
#include "media/cell_rows.hpp"
#include "media/font.hpp"
#include "media/glyph.hpp"
#include "media/text_pen.hpp"

namespace zelbrock {
namespace {

// The pixels of the glyph of `code` when it is a whole cell of the font,
// `cell_size` its width and height as stored; null when the code ends a run
// of cells (the terminating zero, a code that moves the pen) or its glyph is
// of another size.
inline const unsigned char* cell_pixels(unsigned char* const* glyphs, unsigned char code,
                                        uint16_t cell_size) {
  if (ends_run(code)) return nullptr;
  const unsigned char* const glyph = glyphs[code];
  uint16_t size;
  std::memcpy(&size, glyph, kGlyphHeader);  // width, then height
  return size == cell_size ? glyph + kGlyphHeader : nullptr;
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
  if constexpr (W == kRowBytes) {
    // The cells of a row lie side by side: two at a time.
    for (; n + 2 <= room; n += 2, cell += 2 * W) {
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
    constexpr bool kTwoCellStores = Mode == kModeReplace && kReadsRowPairs<W>;
    const bool by_twos = kTwoCellStores && rows.singles == 0 && rows.last_pair;
    const Pixels16 both_colours = halves(colours, colours);
    for (n = 1; n < room; ++n, cell += W) {
      const unsigned char* const next = cell_pixels(glyphs, codes[n], cell_size);
      if (next == nullptr) break;
      if constexpr (kTwoCellStores) {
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
// the screen with its top at y; 0 when none does, or when the glyph's block
// is too small to hold the 8 bytes its last row is read from.
template <int Mode, int W>
inline int cell_columns(int y, int h) {
  if (kGlyphHeader + h * W < kRowBytes || y < 0 || y > kScreenHeight - h) return 0;
  // In the modes other than 0 a row narrower than 8 is read and written
  // back as its 8 bytes. Past a row's end they are the next row's, but past
  // the screen's last row they would be past the frame buffer.
  constexpr int kLastRowBytes = Mode != kModeReplace && W < kRowBytes ? kRowBytes : W;
  return kScreenWidth + 1 - (y + h == kScreenHeight ? kLastRowBytes : W);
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
// as draw_glyph() draws them, and the runs of whole cells between them.
template <int Mode, int W, int H>
[[gnu::noinline]] void rest_of_text(int16_t initx, int16_t x, int16_t y, const unsigned char* string,
                                    std::size_t n, unsigned char colour) {
  const CellRows rows = cell_rows_of<W>(H != 0 ? H : yfontsize);
  Pixels8 colours;
  std::memset(&colours, colour, kRowBytes);
  while (string[n] != 0) {
    const unsigned char code = string[n];
    if (moves_pen(code)) {
      move_pen(code, x, y, initx);
      ++n;
      continue;
    }
    const std::size_t run = cells_at<Mode, W, H>(x, y, string + n, rows, colours);
    if (run == 0) {
      draw_glyph(x, y, font[code], colour, Mode);
      x = static_cast<int16_t>(x + W);
      ++n;
      continue;
    }
    x = static_cast<int16_t>(x + run * W);
    n += run;
  }
}

// The text in a font W pixels wide (H high, 0 when not known when
// compiling) in mode Mode. Most lines are a single run, drawn from here;
// whatever follows it, out of line. Each size and mode out of line, with
// registers of its own.
template <int Mode, int W, int H>
[[gnu::noinline]] void text_of_size(int16_t x, int16_t y, const unsigned char* string,
                                    unsigned char colour) {
  Pixels8 colours;
  std::memset(&colours, colour, kRowBytes);
  const std::size_t run =
      cells_at<Mode, W, H>(x, y, string, cell_rows_of<W>(H != 0 ? H : yfontsize), colours);
  if (string[run] != 0)
    rest_of_text<Mode, W, H>(x, static_cast<int16_t>(x + run * W), y, string, run, colour);
}

template <int Mode>
void text_in_mode(int16_t x, int16_t y, const unsigned char* string, unsigned char colour) {
  // The game's two fonts, 6 x 6 and 8 x 10, with their heights compiled in.
  if (xfontsize == 6 && yfontsize == 6) return text_of_size<Mode, 6, 6>(x, y, string, colour);
  if (xfontsize == 8 && yfontsize == 10) return text_of_size<Mode, 8, 10>(x, y, string, colour);
  static_assert(kNarrowestCellFont == 4 && kWidestCellFont == 8);
  switch (xfontsize) {
    case 4: return text_of_size<Mode, 4, 0>(x, y, string, colour);
    case 5: return text_of_size<Mode, 5, 0>(x, y, string, colour);
    case 6: return text_of_size<Mode, 6, 0>(x, y, string, colour);
    case 7: return text_of_size<Mode, 7, 0>(x, y, string, colour);
    case 8: return text_of_size<Mode, 8, 0>(x, y, string, colour);
    default: return;
  }
}

}  // namespace

void draw_text_in_cells(int16_t x, int16_t y, const unsigned char* string, unsigned char colour,
                        int mode) {
  with_mode(mode, [&]<int M>() { text_in_mode<M>(x, y, string, colour); });
}

}  // namespace zelbrock

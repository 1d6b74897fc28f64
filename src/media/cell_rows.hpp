// Inside media: whole cells of a font 4 to 8 pixels wide, drawn in a draw
// mode where they lie wholly on the screen. A glyph row is one 8-byte
// vector, and two rows of the glyph are read as one of 16 bytes: the
// glyph's pixels read 16 or 8 at a time, the screen's 8 from each row's
// first pixel, the bytes past the glyph's width written back as they were
// (in mode 0, when the next cell covers them, written with anything). In a
// font 8 wide a row of two neighbouring cells is one vector of 16; in a
// font 6 or 7 wide, in mode 0, so is the store of a row of two cells.
//
// The caller (text_cells.cpp) makes sure that every byte read or written
// lies in the glyph's block or in the frame buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/draw_mode.hpp"
#include "graphics/primitives.hpp"
#include "media/glyph.hpp"

namespace zelbrock {

// A cell's row as the screen is read and written: 8 bytes from its first
// pixel, whatever the font's width.
inline constexpr int kRowBytes = 8;
// Two rows of a glyph as they are read: 16 bytes from the first.
inline constexpr int kPairBytes = 16;

// --- moving bytes within vectors ------------------------------------------------------

// The 16 bytes from byte N on, zeros after them.
template <int N, std::size_t... I>
inline Pixels16 bytes_from(Pixels16 v, std::index_sequence<I...>) {
  return __builtin_shufflevector(v, Pixels16{}, (I + N < 16 ? int(I + N) : 16)...);
}
template <int N>
inline Pixels16 bytes_from(Pixels16 v) {
  return bytes_from<N>(v, std::make_index_sequence<16>{});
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
inline Pixels8 low_half(Pixels16 v) {
  return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7);
}
inline Pixels16 halves(Pixels8 low, Pixels8 high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// 0xFF in the first W bytes of a vector V, 0 past them.
template <class V, int W>
inline V first_bytes() {
  V v{};
  for (int i = 0; i < W; ++i) v[i] = 0xFF;
  return v;
}

// --- one cell ------------------------------------------------------------------

// Stores one row of a cell W pixels wide from its 8 bytes v. Mode 0 writes
// the bytes past the width with anything when Spill allows, else stores the
// row as two overlapping groups of 4.
template <int W, bool Spill>
inline void store_row(unsigned char* screen, Pixels8 v) {
  if constexpr (W == kRowBytes || Spill) {
    std::memcpy(screen, &v, kRowBytes);
  } else {
    uint64_t word;
    std::memcpy(&word, &v, 8);
    const auto low = uint32_t(word), high = uint32_t(word >> (8 * (W - 4)));
    std::memcpy(screen, &low, 4);
    std::memcpy(screen + W - 4, &high, 4);
  }
}

// One row of a cell W pixels wide from `screen`, `clear` saying where the
// glyph is clear in its first W bytes. The modes other than 0 write the
// bytes past the width back as they were.
template <int Mode, int W, bool Spill>
inline void cell_row(unsigned char* screen, Pixels8 clear, Pixels8 colours) {
  if constexpr (Mode == kModeReplace) {
    store_row<W, Spill>(screen, combine_stencil<Mode>(Pixels8{}, clear, colours));
  } else {
    Pixels8 p;
    std::memcpy(&p, screen, kRowBytes);
    if constexpr (W == kRowBytes) {
      p = combine_stencil<Mode>(p, clear, colours);
    } else if constexpr (Mode == kModeAnd) {
      const Pixels8 lanes = first_bytes<Pixels8, W>();
      p = (combine_stencil<Mode>(p, clear, colours) & lanes) | (p & ~lanes);
    } else {
      // Clear past the width: in these modes a clear pixel stays as it is.
      p = combine_stencil<Mode>(p, clear | ~first_bytes<Pixels8, W>(), colours);
    }
    std::memcpy(screen, &p, kRowBytes);
  }
}

// Two rows of a cell from two glyph rows as 16 bytes (the second from byte
// W).
template <int Mode, int W, bool Spill>
inline void cell_rows_pair(unsigned char* screen, Pixels16 glyph, Pixels8 colours) {
  const Pixels16 clear = zero_lanes(glyph);
  if constexpr (Mode == kModeReplace) {
    // Both rows' colours at once, then stored a row at a time.
    const Pixels16 v = combine_stencil<Mode>(Pixels16{}, clear, halves(colours, colours));
    store_row<W, Spill>(screen, low_half(v));
    store_row<W, Spill>(screen + kScreenWidth, low_half(bytes_from<W>(v)));
  } else if constexpr (W == kRowBytes) {
    // Both rows as one vector.
    Pixels8 upper, lower;
    std::memcpy(&upper, screen, kRowBytes);
    std::memcpy(&lower, screen + kScreenWidth, kRowBytes);
    const Pixels16 p =
        combine_stencil<Mode>(halves(upper, lower), clear, halves(colours, colours));
    upper = low_half(p);
    lower = low_half(bytes_from<kRowBytes>(p));
    std::memcpy(screen, &upper, kRowBytes);
    std::memcpy(screen + kScreenWidth, &lower, kRowBytes);
  } else {
    cell_row<Mode, W, Spill>(screen, low_half(clear), colours);
    cell_row<Mode, W, Spill>(screen + kScreenWidth, low_half(bytes_from<W>(clear)), colours);
  }
}

// How the rows of the font's cells are read, the same for every glyph. When
// three rows hold 16 bytes (a font 6 to 8 wide) and so does the glyph's
// block: two rows at a time from 16 bytes, `pairs` of them with those 16
// bytes in the block from their start (3 rows, or in a font 8 wide the 2
// rows); then the last two rows as the 16 bytes that end the block, moved
// down, or the last row as its 8. Else a row at a time: `singles` rows from
// their 8 bytes (each followed in the block by one of W >= 4 pixels), then
// the last row as the 8 bytes that end the block, moved down (the caller
// sees to it that the block holds 8 bytes).
struct CellRows {
  int h;
  int pairs;
  int singles;
  bool last_pair;  // else the last row alone, if any is left
};

template <int W>
inline constexpr bool kReadsRowPairs = 3 * W >= kPairBytes;

template <int W>
CellRows cell_rows_of(int h) {
  if (kReadsRowPairs<W> && kGlyphHeader + h * W >= kPairBytes) {
    if (W == kRowBytes) return {h, h >> 1, 0, false};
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
  if constexpr (kReadsRowPairs<W>) {
    for (int k = 0; k < rows.pairs; ++k, pixels += 2 * W, screen += 2 * kScreenWidth) {
      Pixels16 glyph;
      std::memcpy(&glyph, pixels, kPairBytes);
      cell_rows_pair<Mode, W, Spill>(screen, glyph, colours);
    }
    if (rows.last_pair) {
      Pixels16 glyph;
      std::memcpy(&glyph, end - kPairBytes, kPairBytes);
      cell_rows_pair<Mode, W, Spill>(screen, bytes_from<kPairBytes - 2 * W>(glyph), colours);
      return;
    }
  }
  for (int k = 0; k < rows.singles; ++k, pixels += W, screen += kScreenWidth) {
    Pixels8 glyph;
    std::memcpy(&glyph, pixels, kRowBytes);
    cell_row<Mode, W, Spill>(screen, zero_lanes(glyph), colours);
  }
  if (pixels == end) return;
  uint64_t word;
  std::memcpy(&word, end - kRowBytes, kRowBytes);
  word >>= 8 * (kRowBytes - W);
  Pixels8 glyph;
  std::memcpy(&glyph, &word, kRowBytes);
  cell_row<Mode, W, Spill>(screen, zero_lanes(glyph), colours);
}

// --- two cells of a font 8 wide ---------------------------------------------------
// Each row of both as one vector of 16 bytes, two rows of each glyph read
// as 16 bytes.

template <int Mode>
inline void two_whole_cells_row(unsigned char* screen, Pixels16 glyphs, Pixels16 colours) {
  Pixels16 p{};
  if constexpr (Mode != kModeReplace) std::memcpy(&p, screen, 16);
  p = combine_stencil<Mode>(p, zero_lanes(glyphs), colours);
  std::memcpy(screen, &p, 16);
}

// Both cells, wholly on the screen from `screen`, their glyphs' pixels from
// `left` and `right`, h rows high.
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
// drawn after them (three cells are at least 16 bytes wide, as three rows
// of a glyph are: kReadsRowPairs).

// Two rows of both cells, from two rows of each glyph as 16 bytes (the
// second row from byte W).
template <int W>
inline void two_cells_rows_pair(unsigned char* screen, Pixels16 left, Pixels16 right,
                                Pixels16 colours) {
  const Pixels16 first = first_bytes<Pixels16, W>();
  const Pixels16 l = combine_stencil<kModeReplace>(Pixels16{}, zero_lanes(left), colours);
  const Pixels16 r = combine_stencil<kModeReplace>(Pixels16{}, zero_lanes(right), colours);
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
    std::memcpy(&l, left, kPairBytes);
    std::memcpy(&r, right, kPairBytes);
    two_cells_rows_pair<W>(screen, l, r, colours);
  }
  // The last two rows from the 16 bytes that end each block, moved down.
  Pixels16 l, r;
  std::memcpy(&l, left + 2 * W - kPairBytes, kPairBytes);
  std::memcpy(&r, right + 2 * W - kPairBytes, kPairBytes);
  two_cells_rows_pair<W>(screen, bytes_from<kPairBytes - 2 * W>(l),
                         bytes_from<kPairBytes - 2 * W>(r), colours);
}

}  // namespace zelbrock

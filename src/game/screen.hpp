// The play screen: the glowing frames around the board, the preview and the
// three status lines, the board cells and the pieces.
//
// Board cell (x, y), and preview cell alike, is a 7 x 6 cell picture with its
// top-left pixel at (zerox + 7x, zeroy + 6y); the preview shows the next
// piece with its origin at cell (16, 5). Texts use the current font (the
// small one during a game). Everything goes straight to the screen, over the
// background tiles the play loop lays first.
#pragma once

#include <cstdint>

#include "state/game_state.hpp"

namespace zelbrock {

inline constexpr int16_t kChunkWidth = 7;
inline constexpr int16_t kChunkHeight = 6;

// Draws cell picture `chunktype` (0 the empty cell, 1..8 a piece type) at
// board cell (x, y). Called by draw_shape, by line clearing and by pause to
// redraw the board.
void draw_chunk(int16_t x, int16_t y, unsigned char chunktype);

// Draws every cell of `shape`: mode 0 with the empty-cell picture (erasing
// it), any other mode with the picture of its type. Called by move, rotate,
// pause and the play loop (falling piece and preview).
void draw_shape(shapetype shape, unsigned char mode);

// A glow frame of nine rings around the rectangle (x1, y1)-(x2, y2), added
// to the screen (9 next to it down to 1 outside), then the inside painted
// colour 0. Called by drawscreen.
void highlight(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Frames the board, the preview and the three text boxes, writes the status
// lines and the "Preview:" label. Called once by the play loop per game.
void drawscreen();

// The status lines, "Score:", "Lines Cleared:" and "Level:" followed by the
// number, centred on x = 160. Called by drawscreen and line clearing.
void draw_score();
void draw_linescleared();
void draw_levelnum();

}  // namespace zelbrock

// The state of the game and its shell that lives for the whole run: the
// board, the falling piece, the counters of the current game, the two
// settings, the fall timing, the board's place on the screen and the cell
// and background pictures. Everything starts at zero unless noted.
//
// Written by: main() (zerox, zeroy, the pictures, starting_delay), the
// settings screen (game_style, starting_level), the play loop and line
// clearing (the rest). Read throughout the game, the high scores and main().
#pragma once

#include <cstdint>

namespace zelbrock {

inline constexpr int kBoardColumns = 10;
inline constexpr int kBoardRows = 20;
inline constexpr int kMaxChunks = 9;

// The board, [column][row]: 0 empty, 1..8 a fixed cell of that piece type
// (also the index of its picture in chunkpic).
extern unsigned char map[kBoardColumns][kBoardRows];

// A piece: cell n lies at column x + chunkx[n], row y + chunky[n].
struct shapetype {
  int16_t x;
  int16_t y;
  int16_t chunkx[kMaxChunks];
  int16_t chunky[kMaxChunks];  // positive is downwards
  signed char numchunks;       // cells in use, 1..8
  signed char type;            // piece type 1..8
};

extern shapetype activeshape;  // the piece falling now

extern uint32_t score;          // of the current or last game
extern int16_t lines_cleared;   // rows removed in the current game
extern int16_t level;           // the current level
extern int16_t starting_level;  // 0..10; main() sets it to 0
// 1 "Normal", 2 "Accelerating", 3 "Odd Piece"; 0 until a style is picked,
// which plays as "Normal".
extern unsigned char game_style;

// Fall timing in passes of the play loop's wait, 0.01 a pass: the wait for
// one row at level 0 (calibrated at start) and at the current level.
extern double starting_delay;
extern double delay_size;

// Screen pixel of the board's top-left corner (124, 49 once main() set it).
extern int16_t zerox, zeroy;

// Cell pictures (7 x 6 picture blocks): 0 the empty cell, 1..8 the cells of
// piece types 1..8.
extern unsigned char chunkpic[9][44];
// Background tiles: 0 the play screen, 1 the main menu and the high-score
// backdrop, 2 the settings menu.
extern unsigned char backgpic[3][3002];

}  // namespace zelbrock

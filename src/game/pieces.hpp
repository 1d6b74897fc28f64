// The piece types and what the play loop does to a piece: make one, move it
// sideways, turn it, and ask whether it has landed or overlaps the stack;
// and the emptying of the board.
//
// A piece's cells lie at (x + chunkx[n], y + chunky[n]) on the board `map`
// (state/game_state.hpp). Types 1..7 are the seven pieces of four cells;
// type 8 is the odd piece of one to eight cells at random places.
#pragma once

#include <cstdint>

#include "state/game_state.hpp"

namespace zelbrock {

// Gives *shape the cells of piece `type`; x and y stay as they were. Any
// type other than 1..7 makes an odd piece from rand(): first the cell count,
// then column and row offset of each further cell. An odd piece keeps cell 0
// of whatever piece the record held before. Called by the play loop for the
// next piece.
void generate_shape(shapetype* shape, char type);

// Empties the board and paints its area colour 0. Called by the play loop
// at the start of each game.
void erase_map();

// 1 when activeshape cannot fall further (a cell on the bottom row or on
// top of a fixed cell), else 0. Called by the play loop around each row step.
int16_t shape_fallen();

// Moves activeshape one column left (-1) or right (+1) and redraws it, unless
// a cell would leave the board or meet a fixed cell. Called by the play loop
// for the arrow keys and the mouse.
void move(int16_t direction);

// Turns activeshape a quarter about its origin, +1 clockwise and -1
// counter-clockwise on screen, and redraws it, unless a cell would leave the
// board or meet a fixed cell. The square never turns. Called by the play loop.
void rotate(int16_t ang);

// 1 when a cell of activeshape lies on a fixed cell, else 0. Called by the
// play loop at the spawn place only, where every cell is on the board.
char dead();

}  // namespace zelbrock

// Line clearing, scoring and levels: after a piece is fixed into the board,
// its full rows go, the rows above come down, and the landing scores.
#pragma once

#include <cstdint>

namespace zelbrock {

// Removes the full rows among those activeshape's cells lie in, moves the
// rows above down, counts them, raises the level (and the speed) every ten
// rows, adds 5^rows x (level + 1) to the score and redraws what changed;
// tells game_listener of a level risen and of the landing's score. Called
// by the play loop after each landing, except the one ending a game.
void check_for_lines();

// 1 when every cell of board row y is filled, else 0.
int16_t checkline(int16_t y);

// Board row a takes the cells of row b.
void copyline(int16_t a, int16_t b);

}  // namespace zelbrock

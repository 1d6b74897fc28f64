// The play loop: one whole game, piece after piece, with the keyboard and
// mouse controls and the fall timing; and the pause.
//
// Controls during a wait: Left/Right move; Up, PgUp and x turn clockwise,
// Home and z counter-clockwise; Down drops the piece one row at once; space,
// P, p and Alt+P pause; Esc ends the game. The mouse moves the piece one
// column per 10 mickeys across, drops it one row per 10 mickeys down, and
// turns it once per press: left counter-clockwise, right clockwise.
//
// A row step lasts delay_size passes of the wait loop (0.01 a pass, see
// state/game_state.hpp); each level divides it by 1.25.
#pragma once

#include <cstdint>

namespace zelbrock {

inline constexpr int16_t kStyleNormal = 1;        // 0, no style picked yet, plays so too
inline constexpr int16_t kStyleAccelerating = 2;  // the wait shrinks with the row reached
inline constexpr int16_t kStyleOddPiece = 3;      // odd pieces come, 10 in 35

// Plays one game in `gamestyle` and returns when a new piece does not fit
// or the player presses Esc; score then holds the result. Tells
// game_listener of the game's events (state/game_events.hpp). Called by
// main() with game_style, the small font current.
void play_pylorn(int16_t gamestyle);

// Hides the board behind "Paused" until a key is pressed (the key is thrown
// away), then draws the board and the falling piece again. Called by the
// play loop for the pause keys.
void pause();

}  // namespace zelbrock

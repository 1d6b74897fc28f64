// The game's events, for whoever watches it play: a tool that checks the
// game as it runs, statistics, a replay viewer that jumps from piece to
// piece. One listener at a time; the game tells it what happened and never
// waits for it or asks it anything.
//
// Without a listener an event costs the game a test of one pointer: no
// service of the PC, so no emulated time, and no allocation. A listener is
// called in the middle of the game, with the state of state/game_state.hpp
// as the event describes it; it takes no emulated time unless it calls the
// PC itself.
//
// The events of one game, in order: game_started; then for each piece
// piece_came and piece_landed, and for each landing but the last
// landing_scored, with level_rose before it when the landing raised the
// level; after the last landing game_ended. A game that the stack ended is
// one whose last piece came with `fits` false. When the result enters the
// high-score table, the check after the game adds high_score_entered.
#pragma once

#include <cstdint>

#include "state/game_state.hpp"

namespace zelbrock {

class gamelistenertype {
 public:
  virtual ~gamelistenertype() = default;

  // A game in `style` begins: nothing of it is set up or drawn yet, and the
  // counters and the board still hold the game before.
  virtual void game_started(int16_t /*style*/) {}

  // A new piece is at its place at the top, `piece` being activeshape, and
  // the next is in the preview. `fits` is false when it lies over the stack:
  // it then falls its one row regardless, lands and ends the game.
  virtual void piece_came(const shapetype& /*piece*/, bool /*fits*/) {}

  // The piece has been fixed into map where it came to rest; its full rows
  // are still there.
  virtual void piece_landed(const shapetype& /*piece*/) {}

  // The rows of a landing raised the level to `new_level`; score does not
  // count the landing yet.
  virtual void level_rose(int16_t /*new_level*/) {}

  // A landing's full rows are gone and it has scored: `rows` rows removed
  // (0 to 4), `points` added to score. Not for the landing that ends a game.
  virtual void landing_scored(int16_t /*rows*/, uint32_t /*points*/) {}

  // The game is over; score, lines_cleared and level hold its result.
  virtual void game_ended(uint32_t /*final_score*/) {}

  // `final_score` entered the high-score table, as the table stood once the
  // name was typed, at `rank` (0 the best) under `name` (empty when the
  // player escaped the prompt), and the table has been written: HSCR.DAT
  // holds it unless the write failed, and then it is as it was. The
  // high-score screen comes next.
  virtual void high_score_entered(int16_t /*rank*/, uint32_t /*final_score*/,
                                  const char* /*name*/) {}
};

// The listener, or null when nobody listens (so at start).
extern gamelistenertype* game_listener;

}  // namespace zelbrock

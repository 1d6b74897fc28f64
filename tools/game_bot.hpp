// A player for demonstrations and tests of the play loop: a headless front
// that looks at the board and the falling piece and presses keys as a
// careful player would (turn, move, drop), through the PC's keyboard like
// any typed key. It plays by a simple judgement of the board, so a seeded
// game it plays is the same on every run.
#pragma once

#include <cstdint>
#include <functional>

#include "session/headless.hpp"

namespace zb_bot {

class BotFront : public session::HeadlessFront {
 public:
  // Plays for `lines_to_play` cleared rows, then lets the pieces fall where
  // they come (pressing Down) so that the game ends. `look` is called at each
  // look at the game (every `period_ns` of emulated time).
  BotFront(int lines_to_play, std::uint64_t period_ns = 5'000'000,
           std::function<void(std::uint64_t now_ns)> look = {});
  std::uint64_t sync(std::uint64_t now_ns) override;

 private:
  void plan();
  void act();

  int lines_to_play_;
  std::uint64_t period_ns_;
  std::function<void(std::uint64_t)> look_;
  // The plan for the piece that fell when the score was planned_score_.
  bool planned_ = false;
  std::uint32_t planned_score_ = 0;
  int turns_ = 0;      // quarter turns clockwise from the piece as it came
  int last_y_ = 0;     // the row the piece was on at the last look
  int target_x_ = 0;   // column for the piece's origin
  int16_t planned_cells_[2][9] = {};  // the offsets once turned
};

}  // namespace zb_bot

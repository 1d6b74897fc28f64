/*
 * Turns three of the game's events into moments for one plain function, through a single static
 * listener object that sits in game_listener only while a function is set.
 */
#include "shell/moments.hpp"

#include "state/game_events.hpp"

namespace zelbrock {

namespace {

class momentlistenertype : public gamelistenertype {
 public:
  pc::MomentListener listener = nullptr;

  void game_started(int16_t) override { listener(pc::Moment::kRoundBegan); }
  void piece_came(const shapetype&, bool) override { listener(pc::Moment::kTurn); }
  void game_ended(uint32_t) override { listener(pc::Moment::kRoundOver); }
};

momentlistenertype moment_listener;

}  // namespace

void tell_moments(pc::MomentListener listener) {
  moment_listener.listener = listener;
  // Null unhooks only this object; another listener installed meanwhile stays.
  if (listener) game_listener = &moment_listener;
  else if (game_listener == &moment_listener) game_listener = nullptr;
}

}  // namespace zelbrock

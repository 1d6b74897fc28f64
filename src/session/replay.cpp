#include "session/replay.hpp"

#include <algorithm>

#include "pc/machine.hpp"

namespace session {

namespace {
// Lets the script's input through while it lives; a RunEnded from the
// script (`end`) leaves through it too.
class Playing {
 public:
  explicit Playing(bool& flag) : flag_(flag) { flag_ = true; }
  ~Playing() { flag_ = false; }
  Playing(const Playing&) = delete;
  Playing& operator=(const Playing&) = delete;

 private:
  bool& flag_;
};
}  // namespace

Replayer::Replayer(pc::Front& shown, Script script) : shown_(shown), player_(std::move(script)) {
  set_input_tap(this);
}

Replayer::~Replayer() {
  if (pc::input_tap() == this) pc::set_input_tap(nullptr);
}

std::uint64_t Replayer::sync(std::uint64_t now_ns) {
  std::uint64_t script_wake;
  {
    Playing playing(playing_);
    script_wake = player_.sync(now_ns);
  }
  // Shows the screen and sleeps until real time reaches the clock, which a
  // step may have moved on.
  std::uint64_t shown_wake = shown_.sync(pc::machine().clock.now_ns());
  return std::min(script_wake, shown_wake);
}

void Replayer::wait_for_input() {
  Playing playing(playing_);
  player_.wait_for_input();
}

}  // namespace session

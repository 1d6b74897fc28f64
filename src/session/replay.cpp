#include "session/replay.hpp"

#include <algorithm>

#include "pc/machine.hpp"

namespace pc {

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

WindowReplay::WindowReplay(WindowFront& window, Script script)
    : window_(window), player_(std::move(script)) {
  set_input_tap(this);
}

WindowReplay::~WindowReplay() {
  if (input_tap() == this) set_input_tap(nullptr);
}

std::uint64_t WindowReplay::sync(std::uint64_t now_ns) {
  std::uint64_t script_wake;
  {
    Playing playing(playing_);
    script_wake = player_.sync(now_ns);
  }
  // Shows the screen and sleeps until real time reaches the clock, which a
  // step may have moved on.
  std::uint64_t window_wake = window_.sync(machine().clock.now_ns());
  return std::min(script_wake, window_wake);
}

void WindowReplay::wait_for_input() {
  Playing playing(playing_);
  player_.wait_for_input();
}

}  // namespace pc

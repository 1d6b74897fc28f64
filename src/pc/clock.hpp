// The emulated clock of the virtual PC.
//
// Time on the virtual PC advances only when a service charges its cost (see
// costs.hpp) or when a front moves it on: the headless front jumps it to the
// next scripted event when the program waits for a key; the window front paces
// it against real time and jumps it forward when real time has run ahead.
// Everything time-driven (the BIOS tick, key repeat, scripted input) is
// computed from this one clock.
#pragma once

#include <cstdint>

#include "pc/input_tap.hpp"

namespace pc {

class Clock {
 public:
  std::uint64_t now_ns() const { return now_ns_; }

  // Advances by `ns`; returns true when the clock has reached the wake time
  // set by `wake_at` (the caller then lets the machine catch up).
  bool advance(std::uint64_t ns) {
    now_ns_ += ns;
    return now_ns_ >= wake_ns_;
  }
  // Moves the clock forward to `ns` (never backwards), through the input
  // tap: a front's jump is part of what the program sees.
  void jump_to(std::uint64_t ns) {
    if (ns <= now_ns_) return;
    if (InputTap* tap = input_tap(); tap && !tap->clock_jump(now_ns_, ns)) return;
    now_ns_ = ns;
  }
  void wake_at(std::uint64_t ns) { wake_ns_ = ns; }

  void reset() { *this = Clock{}; }

 private:
  std::uint64_t now_ns_ = 0;
  std::uint64_t wake_ns_ = 0;
};

}  // namespace pc

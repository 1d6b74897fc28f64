// Pacing the emulated clock against real time, for the window front.
//
// One fixed mapping ties emulated time to real time for the whole run. When
// the emulated clock runs ahead of real time the front sleeps until real time
// catches up; when real time runs ahead by more than a small slack (the host
// was busy, or the program was blocked waiting for a key) the emulated clock
// jumps forward to real time. Within the slack the program simply runs
// unpaced until it has caught up.
#pragma once

#include <cstdint>
#include <optional>

namespace front {

// The host's steady clock, in nanoseconds: the real time the window front
// paces against.
std::uint64_t real_now_ns();

class Pacer {
 public:
  static constexpr std::uint64_t kSlackNs = 50'000'000;

  // Emulated time `emulated_ns` happens at real time `real_ns`.
  void start(std::uint64_t emulated_ns, std::uint64_t real_ns) {
    emulated_base_ = emulated_ns;
    real_base_ = real_ns;
  }
  // Emulated time runs at 2^speed times real time (a replay watched faster
  // or slower; 0 for a player's game), from the next start on.
  void set_speed(int speed) { speed_ = speed; }
  int speed() const { return speed_; }
  // The real time of an emulated time, and the emulated time of a real time
  // (never before the start).
  std::uint64_t real_for(std::uint64_t emulated_ns) const;
  std::uint64_t emulated_for(std::uint64_t real_ns) const;

  struct Step {
    std::uint64_t sleep_ns = 0;             // sleep this long first
    std::optional<std::uint64_t> jump_to;   // then move the clock on to this
    bool operator==(const Step&) const = default;
  };
  // What to do when the emulated clock stands at `emulated_ns` at real time
  // `real_ns`. Called by the front's sync.
  Step step(std::uint64_t emulated_ns, std::uint64_t real_ns) const;

 private:
  std::uint64_t emulated_base_ = 0, real_base_ = 0;
  int speed_ = 0;
};

}  // namespace front

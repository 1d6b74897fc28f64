/*
 * Maps emulated time to real time and back around one pair of base times, shifting by the speed,
 * and derives from it whether to sleep, jump or run on. The pacer touches no clock itself; its
 * caller acts on the step.
 */
#include "front/pacing.hpp"

#include <chrono>

namespace front {

std::uint64_t real_now_ns() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
// Emulated time to real time at 2^speed times real time, and back.
std::uint64_t to_real(std::uint64_t emulated, int speed) {
  // At speed 2, 8 ms of emulated time take 2 ms of real time; at speed -1 they take 16 ms.
  return speed >= 0 ? emulated >> speed : emulated << -speed;
}
std::uint64_t to_emulated(std::uint64_t real, int speed) {
  return speed >= 0 ? real << speed : real >> -speed;
}
}  // namespace

std::uint64_t Pacer::real_for(std::uint64_t emulated_ns) const {
  // A time before the base is measured backwards from it, as the unsigned difference would
  // otherwise wrap.
  if (emulated_ns <= emulated_base_) return real_base_ - to_real(emulated_base_ - emulated_ns, speed_);
  return real_base_ + to_real(emulated_ns - emulated_base_, speed_);
}

std::uint64_t Pacer::emulated_for(std::uint64_t real_ns) const {
  if (real_ns <= real_base_) return emulated_base_;
  return emulated_base_ + to_emulated(real_ns - real_base_, speed_);
}

Pacer::Step Pacer::step(std::uint64_t emulated_ns, std::uint64_t real_ns) const {
  std::uint64_t due = real_for(emulated_ns);
  if (due > real_ns) return {due - real_ns, std::nullopt};
  // For a time due at 100 ms, real time 130 ms gives an empty step, while 160 ms is past the slack
  // and gives a jump.
  if (real_ns - due > kSlackNs) return {0, emulated_for(real_ns)};
  return {};
}

}  // namespace front

#include "front/pacing.hpp"

#include <chrono>

namespace front {

std::uint64_t real_now_ns() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t Pacer::real_for(std::uint64_t emulated_ns) const {
  if (emulated_ns <= emulated_base_) return real_base_ - (emulated_base_ - emulated_ns);
  return real_base_ + (emulated_ns - emulated_base_);
}

std::uint64_t Pacer::emulated_for(std::uint64_t real_ns) const {
  if (real_ns <= real_base_) return emulated_base_;
  return emulated_base_ + (real_ns - real_base_);
}

Pacer::Step Pacer::step(std::uint64_t emulated_ns, std::uint64_t real_ns) const {
  std::uint64_t due = real_for(emulated_ns);
  if (due > real_ns) return {due - real_ns, std::nullopt};
  if (real_ns - due > kSlackNs) return {0, emulated_for(real_ns)};
  return {};
}

}  // namespace front

#include "pc/timer.hpp"

namespace pc {

namespace {
constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
}

void Timer::reset(std::uint64_t now_ns, std::uint32_t ticks_since_midnight) {
  *this = Timer{};
  base_ns_ = now_ns;
  base_ticks_ = ticks_since_midnight % kTicksPerDay;
}

std::uint64_t Timer::total_ticks(std::uint64_t now_ns) const {
  // Whole timer periods since the base: elapsed * input clock / divisor.
  unsigned __int128 clocks = (unsigned __int128)(now_ns - base_ns_) * kPitInputHz;
  return base_ticks_ + std::uint64_t(clocks / ((unsigned __int128)kNsPerSecond * divisor_));
}

std::uint32_t Timer::ticks(std::uint64_t now_ns) const {
  return std::uint32_t(total_ticks(now_ns) % kTicksPerDay);
}

std::uint32_t Timer::midnights(std::uint64_t now_ns) const {
  return std::uint32_t(total_ticks(now_ns) / kTicksPerDay);
}

std::uint64_t Timer::next_tick_ns(std::uint64_t now_ns) const {
  std::uint64_t next = total_ticks(now_ns) + 1 - base_ticks_;
  // Smallest t with (t - base) * input / (1e9 * divisor) >= next.
  unsigned __int128 num = (unsigned __int128)next * kNsPerSecond * divisor_;
  std::uint64_t elapsed = std::uint64_t((num + kPitInputHz - 1) / kPitInputHz);
  return base_ns_ + elapsed;
}

void Timer::set_divisor(std::uint32_t divisor, std::uint64_t now_ns) {
  base_ticks_ = total_ticks(now_ns);
  base_ns_ = now_ns;
  divisor_ = divisor == 0 ? 65536 : divisor;
}

void Timer::write_port(std::uint16_t port, std::uint8_t value, std::uint64_t now_ns) {
  if (port == 0x43) {
    // Only channel 0 drives anything here; latch commands are accepted and ignored.
    if ((value >> 6) == 0 && ((value >> 4) & 3) != 0) {
      control_ = value;
      low_byte_next_ = true;
    }
    return;
  }
  if (port != 0x40) return;
  int access = (control_ >> 4) & 3;  // 1 low only, 2 high only, 3 low then high
  if (access == 1) {
    set_divisor(value, now_ns);
  } else if (access == 2) {
    set_divisor(std::uint32_t(value) << 8, now_ns);
  } else if (low_byte_next_) {
    pending_low_ = value;
    low_byte_next_ = false;
  } else {
    set_divisor(pending_low_ | (std::uint32_t(value) << 8), now_ns);
    low_byte_next_ = true;
  }
}

std::uint8_t Timer::read_port(std::uint16_t port, std::uint64_t now_ns) {
  if (port != 0x40) return 0xFF;
  // The current count: how far channel 0 has counted down in this period.
  unsigned __int128 clocks = (unsigned __int128)(now_ns - base_ns_) * kPitInputHz / kNsPerSecond;
  std::uint32_t count = divisor_ - std::uint32_t(clocks % divisor_);
  std::uint8_t byte = low_byte_next_ ? std::uint8_t(count) : std::uint8_t(count >> 8);
  low_byte_next_ = !low_byte_next_;
  return byte;
}

}  // namespace pc

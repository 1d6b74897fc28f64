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

std::uint64_t Timer::tick_begin_ns(std::uint64_t n) const {
  // Smallest t with (t - base) * input / (1e9 * divisor) >= n.
  unsigned __int128 num = (unsigned __int128)n * kNsPerSecond * divisor_;
  return base_ns_ + std::uint64_t((num + kPitInputHz - 1) / kPitInputHz);
}

const Timer::Tick& Timer::find_tick(std::uint64_t now_ns) const {
  const std::uint64_t total = total_ticks(now_ns);
  const std::uint64_t since_base = total - base_ticks_;
  tick_.begin_ns = tick_begin_ns(since_base);
  tick_.end_ns = tick_begin_ns(since_base + 1);
  tick_.total = total;
  tick_.ticks_today = std::uint32_t(total % kTicksPerDay);
  tick_.midnights = std::uint32_t(total / kTicksPerDay);
  return tick_;
}

void Timer::set_divisor(std::uint32_t divisor, std::uint64_t now_ns) {
  base_ticks_ = tick_at(now_ns).total;
  base_ns_ = now_ns;
  divisor_ = divisor == 0 ? 65536 : divisor;
  tick_ = Tick{};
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

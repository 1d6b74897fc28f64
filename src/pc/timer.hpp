// The 8253/8254 programmable interval timer, channel 0, and the BIOS tick it
// drives.
//
// Hardware reference: the timer's input clock runs at 1193180 Hz; channel 0
// counts down from its divisor (0 meaning 65536) and raises IRQ 0 at each
// wrap, at 1193180 / 65536 = 18.2 Hz by default. The BIOS's IRQ 0 handler
// counts these ticks since midnight in the 32-bit word at 0040:006Ch and at
// 0x1800B0 ticks (24 hours) sets it back to 0 and the midnight flag at
// 0040:0070h. A divisor is programmed by writing a control byte to port 43h
// (34h: channel 0, low byte then high byte, mode 2, binary) and then the two
// bytes to port 40h.
//
// The tick count is computed from a fixed base on the emulated clock, never
// summed from increments, so it is exact however the clock is advanced. The
// program reads it about once per emulated microsecond while it waits for
// the next tick, so the timer keeps the tick it last computed and the span
// of emulated time that tick lasts: a read inside that span is a compare;
// only a read outside it (a tick boundary crossed, the clock jumped, the
// divisor changed) divides.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr std::uint32_t kPitInputHz = 1193180;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

class Timer {
 public:
  // Power-on: divisor 65536; the tick count stands at `ticks_since_midnight`
  // at emulated time `now_ns`.
  void reset(std::uint64_t now_ns, std::uint32_t ticks_since_midnight);

  void write_port(std::uint16_t port, std::uint8_t value, std::uint64_t now_ns);
  std::uint8_t read_port(std::uint16_t port, std::uint64_t now_ns);

  // The divisor in force, 1..65536.
  std::uint32_t divisor() const { return divisor_; }
  double ticks_per_second() const { return double(kPitInputHz) / divisor_; }

  // The BIOS tick count since midnight at `now_ns` (0040:006Ch).
  std::uint32_t ticks(std::uint64_t now_ns) const { return tick_at(now_ns).ticks_today; }
  // The number of midnights passed since power-on; the BIOS flag at 0040:0070h.
  std::uint32_t midnights(std::uint64_t now_ns) const { return tick_at(now_ns).midnights; }
  // Emulated time at which the tick count next changes.
  std::uint64_t next_tick_ns(std::uint64_t now_ns) const { return tick_at(now_ns).end_ns; }

 private:
  // One tick: the emulated times [begin_ns, end_ns) it lasts, and the count
  // during it.
  struct Tick {
    std::uint64_t begin_ns = 0, end_ns = 0;  // an empty span until the first read
    std::uint64_t total = 0;                  // ticks since the power-on midnight
    std::uint32_t ticks_today = 0;            // total modulo a day
    std::uint32_t midnights = 0;              // total divided by a day
  };

  const Tick& tick_at(std::uint64_t now_ns) const {
    // One unsigned compare for begin <= now < end.
    if (now_ns - tick_.begin_ns < tick_.end_ns - tick_.begin_ns) return tick_;
    return find_tick(now_ns);
  }
  const Tick& find_tick(std::uint64_t now_ns) const;
  std::uint64_t total_ticks(std::uint64_t now_ns) const;
  // The emulated time at which tick `n` since the base begins.
  std::uint64_t tick_begin_ns(std::uint64_t n) const;
  void set_divisor(std::uint32_t divisor, std::uint64_t now_ns);

  std::uint32_t divisor_ = 65536;
  std::uint64_t base_ns_ = 0;      // emulated time of the last divisor change
  std::uint64_t base_ticks_ = 0;   // ticks since the power-on midnight at base_ns_
  std::uint8_t control_ = 0x36;
  bool low_byte_next_ = true;
  std::uint8_t pending_low_ = 0;
  mutable Tick tick_;  // the tick last read; emptied when the base changes
};

}  // namespace pc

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
// summed from increments, so it is exact however the clock is advanced.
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
  std::uint32_t ticks(std::uint64_t now_ns) const;
  // The number of midnights passed since power-on; the BIOS flag at 0040:0070h.
  std::uint32_t midnights(std::uint64_t now_ns) const;
  // Emulated time at which the tick count next changes.
  std::uint64_t next_tick_ns(std::uint64_t now_ns) const;

 private:
  std::uint64_t total_ticks(std::uint64_t now_ns) const;
  void set_divisor(std::uint32_t divisor, std::uint64_t now_ns);

  std::uint32_t divisor_ = 65536;
  std::uint64_t base_ns_ = 0;      // emulated time of the last divisor change
  std::uint64_t base_ticks_ = 0;   // ticks since the power-on midnight at base_ns_
  std::uint8_t control_ = 0x36;
  bool low_byte_next_ = true;
  std::uint8_t pending_low_ = 0;
};

}  // namespace pc

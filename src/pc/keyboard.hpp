// The keyboard: the BIOS keyboard buffer, the shift-state byte, the last scan
// code at port 60h, and the typematic (auto-repeat) of a held key.
//
// Hardware reference: the BIOS keeps typed keys in a ring of 16 words in its
// data area (0040:001Eh), head and tail pointers at 0040:001Ah/001Ch; head ==
// tail means empty, so it holds 15 keys and drops (beeps at) a 16th. Each word
// is the scan code (high byte) and the character (low byte). The shift state
// is the byte at 0040:0017h: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt,
// 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert. A held key repeats after
// the typematic delay (250..1000 ms) at the typematic rate (30..2 per
// second); the keyboard powers up with 500 ms and 10.9 per second.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

// The typematic setting, as INT 16h AX=0305h and the keyboard take it:
// delay 0..3 (250, 500, 750, 1000 ms), rate 0..31 (30 down to 2 repeats a
// second, in the PC's 32 steps). The keyboard powers up with 500 ms and
// 10.9 a second.
struct Typematic {
  std::uint8_t rate = 0x0B, delay = 1;
  bool operator==(const Typematic&) const = default;

  std::uint64_t delay_ns() const { return (std::uint64_t(delay & 3) + 1) * 250'000'000; }
  int delay_ms() const { return int(delay_ns() / 1'000'000); }
  std::uint64_t period_ns() const;
  // Repeats a second in tenths, rounded, as the PC's tables give them: 109
  // for 10.9, 300 for 30.
  int tenths_per_second() const;
};
inline constexpr int kTypematicRates = 32, kTypematicDelays = 4;
// The rate whose repeats a second are `tenths` / 10 (one of the steps), or
// nothing.
std::optional<std::uint8_t> typematic_rate_for_tenths(int tenths);
// The delay of `ms` milliseconds (250, 500, 750 or 1000), or nothing.
std::optional<std::uint8_t> typematic_delay_for_ms(int ms);

// The bits of the shift-state byte, as the BIOS keeps them.
namespace shift {
inline constexpr std::uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
                              kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40,
                              kInsert = 0x80;
}  // namespace shift

class Keyboard {
 public:
  static constexpr int kBufferSlots = 16;  // 15 usable
  void reset();

  // --- the keyboard hardware, driven by a front ---------------------------
  // Each of these passes through the input tap first (input_tap.hpp).
  // A key goes down: `scan_code` is the physical key, `word` the key word the
  // BIOS stores for it (nothing for Shift, Ctrl, Alt and the lock keys, which
  // only change the shift state). Starts the key's typematic repeat.
  void press(std::uint8_t scan_code, std::optional<std::uint16_t> word, std::uint64_t now_ns);
  void release(std::uint8_t scan_code);
  // A key word stored with no key going down, as the BIOS stores a character
  // typed with Alt on the keypad; false (the key is lost) when full.
  bool push(std::uint16_t word);
  // The lock keys matched to the host's: the whole shift-state byte.
  void set_shift_state(std::uint8_t state);
  // Delivers the typematic repeats due by `now_ns`.
  void update(std::uint64_t now_ns);
  // When the next repeat is due, if a key is held.
  std::optional<std::uint64_t> next_repeat_ns() const;
  // The keyboard set to repeat at `typematic` from outside the program (the
  // player's settings) at `now_ns`, as a keyboard command sets it: the
  // repeats due by then came at the old rate, a key held repeats at the new
  // one after its next repeat.
  void configure_typematic(const Typematic& typematic, std::uint64_t now_ns);

  // --- the BIOS side ------------------------------------------------------
  bool has_key() const { return head_ != tail_; }
  std::optional<std::uint16_t> pop();
  int buffered() const { return (tail_ - head_ + kBufferSlots) % kBufferSlots; }

  std::uint8_t shift_state() const { return shift_state_; }
  std::uint8_t port60() const { return port60_; }

  // INT 09h run by software: the handler takes up the scan code latched at
  // port 60h again, as if the key had just been pressed or released.
  void rerun_interrupt_handler();

  // INT 16h AX=0305h: delay 0..3 (250..1000 ms), rate 0..31 (30..2 per second).
  void set_typematic(std::uint8_t rate, std::uint8_t delay);
  const Typematic& typematic() const { return typematic_; }
  std::uint64_t typematic_delay_ns() const { return typematic_.delay_ns(); }
  std::uint64_t typematic_period_ns() const { return typematic_.period_ns(); }

 private:
  // Puts a key word into the buffer; false (the key is lost) when full.
  bool store(std::uint16_t word);
  void apply_modifier(std::uint8_t scan_code, bool down);

  std::array<std::uint16_t, kBufferSlots> buffer_{};
  int head_ = 0, tail_ = 0;
  std::uint8_t shift_state_ = 0;
  std::uint8_t port60_ = 0;
  Typematic typematic_;

  // The key that repeats: the last key pressed, while it is held.
  std::optional<std::uint8_t> held_scan_;
  std::uint16_t held_word_ = 0;
  std::uint64_t next_repeat_ns_ = 0;
};

}  // namespace pc

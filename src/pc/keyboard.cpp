/*
 * Turns key presses and releases into BIOS key words, shift-state bits and the scan code at port
 * 60h. Input from a front is offered to the input tap before anything changes, and a refusal there
 * drops it whole; accepted words go through store into the ring that pop empties. One key at a
 * time is remembered for repeating: press schedules its next repeat, release forgets it, and
 * repeats enter the buffer only when update is called with a late enough time.
 */
#include "pc/keyboard.hpp"

#include "pc/input_tap.hpp"
#include "pc/scancodes.hpp"

namespace pc {

// Puts the typematic setting back to its default as well, so a caller's own setting has to be
// applied afterwards.
void Keyboard::reset() { *this = Keyboard{}; }

bool Keyboard::push(std::uint16_t word) {
  if (InputTap* tap = input_tap(); tap && !tap->key_word(word)) return false;
  return store(word);
}

void Keyboard::set_shift_state(std::uint8_t state) {
  if (InputTap* tap = input_tap(); tap && !tap->shift_state(state)) return;
  shift_state_ = state;
}

// One slot stays empty so that a full ring differs from an empty one: with head_ 0 and tail_ 15,
// next is 0 and the word is refused.
bool Keyboard::store(std::uint16_t word) {
  int next = (tail_ + 1) % kBufferSlots;
  if (next == head_) return false;  // full: the BIOS beeps and drops the key
  buffer_[tail_] = word;
  tail_ = next;
  return true;
}

std::optional<std::uint16_t> Keyboard::pop() {
  if (!has_key()) return std::nullopt;
  std::uint16_t w = buffer_[head_];
  head_ = (head_ + 1) % kBufferSlots;
  return w;
}

void Keyboard::apply_modifier(std::uint8_t scan_code, bool down) {
  auto hold = [&](std::uint8_t bit) {
    shift_state_ = down ? (shift_state_ | bit) : (shift_state_ & ~bit);
  };
  auto toggle = [&](std::uint8_t bit) {
    if (down) shift_state_ ^= bit;
  };
  switch (scan_code) {
    case scan::kRightShift: hold(shift::kRightShift); break;
    case scan::kLeftShift: hold(shift::kLeftShift); break;
    case scan::kCtrl: hold(shift::kCtrl); break;
    case scan::kAlt: hold(shift::kAlt); break;
    case scan::kScrollLock: toggle(shift::kScrollLock); break;
    case scan::kNumLock: toggle(shift::kNumLock); break;
    case scan::kCapsLock: toggle(shift::kCapsLock); break;
    case scan::kIns: toggle(shift::kInsert); break;
    default: break;
  }
}

void Keyboard::press(std::uint8_t scan_code, std::optional<std::uint16_t> word,
                     std::uint64_t now_ns) {
  if (InputTap* tap = input_tap(); tap && !tap->key_down(scan_code, word)) return;
  port60_ = scan_code & 0x7F;
  bool repeating = held_scan_ == scan_code;
  // Pressing the key already held must not flip a toggle such as Insert a second time.
  if (!repeating) apply_modifier(scan_code, true);
  // Returning here leaves held_scan_ alone, so a key held before the modifier goes on repeating
  // its old word.
  if (!word) return;  // a modifier: it changes the state, types nothing, repeats nothing
  store(*word);
  held_scan_ = scan_code;
  held_word_ = *word;
  next_repeat_ns_ = now_ns + typematic_delay_ns();
}

void Keyboard::release(std::uint8_t scan_code) {
  if (InputTap* tap = input_tap(); tap && !tap->key_up(scan_code)) return;
  port60_ = (scan_code & 0x7F) | 0x80;
  apply_modifier(scan_code, false);
  if (held_scan_ == scan_code) held_scan_.reset();
}

std::optional<std::uint64_t> Keyboard::next_repeat_ns() const {
  if (!held_scan_) return std::nullopt;
  return next_repeat_ns_;
}

// Catches up on each repeat missed since the last call. With the default setting, a key pressed at
// 0 and an update at 700 ms, repeats fall at 500, 591.7 and 683.3 ms, and the next is due at 775.
void Keyboard::update(std::uint64_t now_ns) {
  while (held_scan_ && next_repeat_ns_ <= now_ns) {
    port60_ = *held_scan_;
    store(held_word_);
    next_repeat_ns_ += typematic_period_ns();
  }
}

// Works from port60_ alone and calls store and apply_modifier directly, so the tap does not hear
// of it and no typematic repeat starts.
void Keyboard::rerun_interrupt_handler() {
  std::uint8_t code = port60_;
  std::uint8_t scan_code = code & 0x7F;
  if (code & 0x80) {
    apply_modifier(scan_code, false);
    return;
  }
  // A make code: translate it with the current shift state, as the handler does.
  Modifier m = (shift_state_ & shift::kAlt)                               ? Modifier::kAlt
               : (shift_state_ & shift::kCtrl)                            ? Modifier::kCtrl
               : (shift_state_ & (shift::kLeftShift | shift::kRightShift)) ? Modifier::kShift
                                                                           : Modifier::kNone;
  auto word = bios_key_word(scan_code, m);
  if (!word) {
    apply_modifier(scan_code, true);
    return;
  }
  std::uint8_t ch = *word & 0xFF;
  bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  if (letter && (shift_state_ & shift::kCapsLock) &&
      (m == Modifier::kNone || m == Modifier::kShift))
    *word ^= 0x20;  // Caps Lock inverts the case of letters
  store(*word);
}

void Keyboard::set_typematic(std::uint8_t rate, std::uint8_t delay) {
  typematic_ = Typematic{std::uint8_t(rate & 31), std::uint8_t(delay & 3)};
}

void Keyboard::configure_typematic(const Typematic& typematic, std::uint64_t now_ns) {
  // Masked before the tap is asked, so the tap sees the values that take effect.
  const Typematic taken{std::uint8_t(typematic.rate & 31), std::uint8_t(typematic.delay & 3)};
  if (InputTap* tap = input_tap(); tap && !tap->typematic(taken)) return;
  // The repeats due by now came at the old rate, whenever the program next
  // looks at the keyboard.
  update(now_ns);
  typematic_ = taken;
}

std::uint64_t Typematic::period_ns() const {
  // Period = (8 + A) x 2^B x 4.17 ms, A = bits 0..2, B = bits 3..4 of the rate:
  // 33.3 ms (30 per second) for rate 0 up to 500 ms (2 per second) for 31.
  std::uint64_t a = rate & 7, b = (rate >> 3) & 3;
  return (8 + a) * (std::uint64_t(1) << b) * 4'166'667;
}

int Typematic::tenths_per_second() const {
  const std::uint64_t period = period_ns();
  // Adding half the period rounds to nearest: rate 11 has a period of about 91.67 ms, which gives
  // 109.
  return int((10'000'000'000ull + period / 2) / period);
}

std::optional<std::uint8_t> typematic_rate_for_tenths(int tenths) {
  for (int rate = 0; rate < kTypematicRates; ++rate)
    if (Typematic{std::uint8_t(rate), 0}.tenths_per_second() == tenths) return std::uint8_t(rate);
  return std::nullopt;
}

std::optional<std::uint8_t> typematic_delay_for_ms(int ms) {
  for (int delay = 0; delay < kTypematicDelays; ++delay)
    if (Typematic{0, std::uint8_t(delay)}.delay_ms() == ms) return std::uint8_t(delay);
  return std::nullopt;
}

}  // namespace pc

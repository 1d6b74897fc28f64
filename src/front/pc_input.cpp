/*
 * Applies host input to the machine's keyboard and mouse. hold and let_go keep a count for each
 * scan code, while press sends the key without touching the count, so a front has to pair it with
 * hold. The counts and buttons_ remember what is down, and release_everything lifts it from them.
 */
#include "front/pc_input.hpp"

#include "pc/machine.hpp"

namespace front {

bool PcInput::hold(std::uint8_t scan_code) {
  if (scan_code >= held_.size()) return false;
  return held_[scan_code]++ == 0;
}

void PcInput::press(std::uint8_t scan_code, std::optional<std::uint16_t> word) {
  pc::Machine& m = pc::machine();
  m.keyboard.press(scan_code, word, m.clock.now_ns());
}

void PcInput::let_go(std::uint8_t scan_code) {
  // With both Ctrl keys down the count is 2: the first let_go leaves the key down, the second
  // releases it. At 0 a further let_go does nothing, so the count cannot wrap to 255.
  if (scan_code < held_.size() && held_[scan_code] > 0 && --held_[scan_code] == 0)
    pc::machine().keyboard.release(scan_code);
}

void PcInput::type(std::uint8_t character) { pc::machine().keyboard.push(character); }

void PcInput::match_lock_keys(bool caps_lock_on, bool num_lock_on) {
  pc::Keyboard& kb = pc::machine().keyboard;
  std::uint8_t state = kb.shift_state() & ~(pc::shift::kCapsLock | pc::shift::kNumLock);
  if (caps_lock_on) state |= pc::shift::kCapsLock;
  if (num_lock_on) state |= pc::shift::kNumLock;
  kb.set_shift_state(state);
}

void PcInput::follow_pointer(const ViewRect& view, int x, int y) {
  const MickeyPoint p = mickey_point(view, x, y);
  pc::MouseDriver& mouse = pc::machine().mouse;
  // The first place seen only sets last_pointer_, as motion needs an earlier place to be measured
  // from.
  if (last_pointer_ && (p.x != last_pointer_->x || p.y != last_pointer_->y))
    mouse.move(int(p.x - last_pointer_->x), int(p.y - last_pointer_->y));
  last_pointer_ = p;
  const DriverPoint d = driver_point(p);
  if (mouse.enabled()) mouse.point_at(d.x, d.y);
}

void PcInput::move_by(const ViewRect& view, int dx, int dy) {
  const MickeyCounter::Mickeys m = mickeys_.move(view, dx, dy);
  if (m.dx || m.dy) pc::machine().mouse.move(m.dx, m.dy);
}

void PcInput::set_buttons(std::uint16_t mask) {
  pc::Machine& m = pc::machine();
  buttons_ = mask;
  m.mouse.set_buttons(mask, m.clock.now_ns());
}

void PcInput::release_everything() {
  pc::Keyboard& kb = pc::machine().keyboard;
  for (std::size_t s = 0; s < held_.size(); ++s)
    if (held_[s]) kb.release(std::uint8_t(s));
  // With the counts at 0, a late let_go for a key already lifted finds nothing to release.
  held_.fill(0);
  if (buttons_) set_buttons(0);
  last_pointer_.reset();
}

}  // namespace front

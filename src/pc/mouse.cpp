#include "pc/mouse.hpp"

#include <algorithm>
#include <limits>

#include "pc/input_tap.hpp"

namespace pc {

void MouseDriver::power_on(bool mouse_present) {
  *this = MouseDriver{};
  installed_ = mouse_present;
}

int MouseDriver::reset() {
  if (!installed_) return 0;
  look();
  std::uint16_t held = held_;
  *this = MouseDriver{};
  buttons_ = held_ = held;  // the hardware's buttons stay as they are
  return 3;
}

void MouseDriver::show() {
  if (installed_ && cursor_counter_ < 0) ++cursor_counter_;
}

void MouseDriver::hide() {
  if (installed_) --cursor_counter_;
}

void MouseDriver::note_motion_seen() {
  motion_unseen_ = false;
  if (InputTap* tap = input_tap()) tap->mouse_seen();
}

std::uint64_t MouseDriver::reading_interval_ns() const {
  return *std::max_element(gaps_.begin(), gaps_.end());
}

void MouseDriver::take_waiting(std::uint64_t turn_ns) {
  before_ = buttons_;
  buttons_ = waiting_[0].mask;
  buttons_at_ns_ = waiting_[0].at_ns;
  shown_ns_ = turn_ns;
  buttons_read_ = false;
  std::copy(waiting_.begin() + 1, waiting_.begin() + waiting_count_, waiting_.begin());
  --waiting_count_;
}

void MouseDriver::note_buttons_read(std::uint64_t now_ns) {
  // The next state's turn, once the one read has lasted its while.
  if (waiting_count_ && buttons_read_ && now_ns >= settles_ns_)
    take_waiting(std::max(settles_ns_, waiting_[0].at_ns));
  // A state that had its turn and is gone, with no reading in the time a
  // reading takes, is passed over: the program was not reading then.
  const std::uint64_t allowance = reading_interval_ns() + kShortestStateNs;
  while (waiting_count_ && !buttons_read_) {
    const std::uint64_t due = std::max(shown_ns_, waiting_[0].at_ns) + allowance;
    if (now_ns <= due) break;
    take_waiting(due);  // the next one's turn began there
  }
  if (!buttons_read_) {  // seen now: it stays a little longer, for the reads that follow
    buttons_read_ = true;
    settles_ns_ = now_ns + kShortestStateNs;
  }
}

void MouseDriver::clamp_position() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::place(int x, int y) {
  x_ = x;
  y_ = y;
  clamp_position();
}

void MouseDriver::set_position(int x, int y) {
  if (!installed_) return;
  look();
  place(x, y);
}

void MouseDriver::set_horizontal_limits(int min_x, int max_x) {
  if (!installed_) return;
  look();
  min_x_ = std::min(min_x, max_x);
  max_x_ = std::max(min_x, max_x);
  clamp_position();
}

void MouseDriver::set_vertical_limits(int min_y, int max_y) {
  if (!installed_) return;
  look();
  min_y_ = std::min(min_y, max_y);
  max_y_ = std::max(min_y, max_y);
  clamp_position();
}

std::uint16_t MouseDriver::disable() {
  if (!installed_) return 0xFFFF;
  look();
  enabled_ = false;
  return 0x1F;
}

void MouseDriver::enable() {
  if (!installed_) return;
  look();
  enabled_ = true;
}

namespace {
// The motion counters add up whatever a front passes, without overflowing:
// they stop at the ends of their range (a read saturates further, to 16 bits).
std::int32_t add_motion(std::int32_t counter, std::int64_t mickeys) {
  return std::int32_t(std::clamp<std::int64_t>(std::int64_t(counter) + mickeys,
                                               std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// A position moved by `units`, kept within [min, max].
int moved(int position, std::int64_t units, int min, int max) {
  return int(std::clamp<std::int64_t>(std::int64_t(position) + units, min, max));
}
}  // namespace

void MouseDriver::apply_motion(int dx_mickeys, int dy_mickeys) {
  if (!installed_ || !enabled_) return;
  motion_unseen_ = true;
  motion_x_ = add_motion(motion_x_, dx_mickeys);
  motion_y_ = add_motion(motion_y_, dy_mickeys);
  // Virtual units = mickeys x 8 / (mickeys per 8 units), remainders carried.
  const std::int64_t eighths_x = remainder_x_ + std::int64_t(dx_mickeys) * 8;
  const std::int64_t eighths_y = remainder_y_ + std::int64_t(dy_mickeys) * 8;
  x_ = moved(x_, eighths_x / mickeys_x_, min_x_, max_x_);
  y_ = moved(y_, eighths_y / mickeys_y_, min_y_, max_y_);
  remainder_x_ = int(eighths_x % mickeys_x_);
  remainder_y_ = int(eighths_y % mickeys_y_);
}

void MouseDriver::move(int dx_mickeys, int dy_mickeys) {
  if (InputTap* tap = input_tap(); tap && !tap->mouse_motion(dx_mickeys, dy_mickeys)) return;
  apply_motion(dx_mickeys, dy_mickeys);
}

void MouseDriver::point_at(int x, int y) {
  if (InputTap* tap = input_tap(); tap && !tap->mouse_point(x, y)) return;
  if (!installed_) return;
  motion_unseen_ = true;
  place(x, y);
}

MouseDriver MouseDriver::after_motion(int dx_mickeys, int dy_mickeys) const {
  MouseDriver after = *this;
  after.apply_motion(dx_mickeys, dy_mickeys);
  return after;
}

MouseDriver MouseDriver::after_point(int x, int y) const {
  MouseDriver after = *this;
  if (after.installed_) {
    after.motion_unseen_ = true;
    after.place(x, y);
  }
  return after;
}

void MouseDriver::move_to(int x, int y) {
  if (!installed_ || !enabled_) return;
  motion_x_ = add_motion(motion_x_, (std::int64_t(x) - x_) * mickeys_x_ / 8);
  motion_y_ = add_motion(motion_y_, (std::int64_t(y) - y_) * mickeys_y_ / 8);
  remainder_x_ = remainder_y_ = 0;
  place(x, y);
}

namespace {
// Whether the changes `before` to `latest` and `latest` to `next` are one
// change: no button goes back within them.
bool one_change(std::uint16_t before, std::uint16_t latest, std::uint16_t next) {
  return ((before ^ latest) & (latest ^ next)) == 0;
}
}  // namespace

void MouseDriver::set_buttons(std::uint16_t mask, std::uint64_t now_ns) {
  if (InputTap* tap = input_tap(); tap && !tap->mouse_buttons(mask)) return;
  if (!installed_ || !enabled_) return;
  mask &= 7;
  if (mask == held_) return;
  const std::uint16_t latest = held_;
  held_ = mask;
  // At one moment, the change goes with the one before it, if that is unread.
  if (waiting_count_ > 0) {
    Change& last = waiting_[waiting_count_ - 1];
    const std::uint16_t before = waiting_count_ > 1 ? waiting_[waiting_count_ - 2].mask : buttons_;
    if (last.at_ns == now_ns && one_change(before, latest, mask)) {
      last.mask = mask;
      return;
    }
  } else if (!buttons_read_ && buttons_at_ns_ == now_ns && one_change(before_, latest, mask)) {
    buttons_ = mask;
    return;
  }
  if (waiting_count_ == 0 && buttons_read_ && now_ns >= settles_ns_) {
    before_ = buttons_;
    buttons_ = mask;
    buttons_at_ns_ = shown_ns_ = now_ns;
    buttons_read_ = false;
  } else if (waiting_count_ < kWaitingChanges) {
    waiting_[waiting_count_++] = {mask, now_ns};
  } else {
    waiting_[kWaitingChanges - 1] = {mask, now_ns};
  }
}

}  // namespace pc

// The mouse driver (the INT 33h programming model) and the mouse it reads.
//
// Driver reference: in mode 13h the driver works on a virtual screen 640 x
// 200 (a program halves x to get pixels). The pointer position moves with
// the mouse's motion in mickeys, by default 8 mickeys per 8 virtual units
// across and 16 per 8 down (one mickey per x unit, two per row), and is
// clamped to the limits set by functions 07h/08h. Function 0Bh returns the
// mickeys moved since its previous call and resets them. The cursor is shown
// while the internal counter is 0: reset sets it to -1 (hidden), 01h adds one
// up to 0, 02h subtracts one. Buttons: bit 0 left, 1 right, 2 middle.
//
// Functions used here: 00h reset, 01h show, 02h hide, 03h status, 04h set
// position, 07h/08h horizontal/vertical limits, 0Bh read motion counters,
// 1Fh disable driver (20h enables it again).
//
// The buttons: the program sees the mouse's buttons as they are, except for a
// state it would otherwise never see. Changes that reach the driver at one
// emulated moment are one change (both buttons pressed together are 3, never
// 1 first), unless a button goes back within it: a press and its release at
// one moment (a touchpad's tap) is a click all the same. A state that is
// gone before the program has read it (03h) waits for the program, and every
// state, once read, lasts kShortestStateNs more (a program often reads the
// position with 03h just before it looks at the buttons); later changes wait
// behind it in their order. But a state waits only as long as a reading would
// have come: until it has been gone, or its turn has come, for the program's
// reading interval (the longest of its last few gaps between two reads) and
// kShortestStateNs more. A click made while the program reads nothing (a
// game's pause) is thus gone when the program reads again, as on a PC; one
// made before the program has begun to read waits for its first reading.
// Both fronts, and a recording replayed, see the same clicks.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace pc {

class MouseDriver {
 public:
  static constexpr int kVirtualWidth = 640;
  static constexpr int kVirtualHeight = 200;

  // Eight bytes, so that it comes back in one register rather than through
  // narrow stores read back wide (a stall in every status call).
  struct Status {
    std::uint16_t buttons;
    std::int16_t x, y;
    std::int16_t unused = 0;
  };
  struct Motion {
    std::int16_t dx, dy;
  };

  // Power-on: a driver installed (as DOS loads it) and reset, or none.
  void power_on(bool mouse_present);

  // --- INT 33h -------------------------------------------------------------
  // 00h: returns the button count (2 or 3), or 0 when no driver is installed.
  int reset();
  void show();                                     // 01h
  void hide();                                     // 02h
  // 03h at emulated time `now_ns`: a read of the buttons, after which a
  // waiting change may apply (inline: programs poll it in their loops).
  Status status(std::uint64_t now_ns) {
    if (!installed_) return {0, 0, 0};
    look();
    if (!buttons_read_ || waiting_count_) note_buttons_read(now_ns);
    gaps_[next_gap_] = now_ns > last_read_ns_ ? now_ns - last_read_ns_ : 0;
    next_gap_ = (next_gap_ + 1) % kGaps;
    last_read_ns_ = now_ns;
    return {buttons_, std::int16_t(x_), std::int16_t(y_)};
  }
  void set_position(int x, int y);                 // 04h
  void set_horizontal_limits(int min_x, int max_x);  // 07h
  void set_vertical_limits(int min_y, int max_y);    // 08h
  // 0Bh (inline: the play loop reads it every pass).
  Motion read_motion() {
    if (!installed_) return {0, 0};
    look();
    Motion m{saturate(motion_x_), saturate(motion_y_)};
    motion_x_ = motion_y_ = 0;
    return m;
  }
  // 1Fh: returns 0x1F when done, 0xFFFF when there is no driver to disable.
  std::uint16_t disable();
  void enable();                                   // 20h

  // --- the mouse hardware, driven by a front ---------------------------------
  // Any values a front passes are taken without overflow: the pointer stays
  // within the limits, the motion counters stop at the ends of their range.
  // move, point_at and set_buttons pass through the input tap first
  // (input_tap.hpp).
  // Physical motion in mickeys (right and down positive).
  void move(int dx_mickeys, int dy_mickeys);
  // An absolute pointer (the window's) puts the pointer on the virtual point
  // (x, y), clamped to the limits, with no motion counted.
  void point_at(int x, int y);
  // Physical motion that takes the pointer to the virtual point (x, y): the
  // mickeys that motion takes are counted, and the pointer lands there. The
  // headless script's `mouse at`; a recorded front uses move and point_at.
  void move_to(int x, int y);
  // The buttons the mouse holds from `now_ns` on (bit 0 left, 1 right, 2
  // middle); the program sees the change at once or, as above, later.
  void set_buttons(std::uint16_t mask, std::uint64_t now_ns);
  static constexpr std::uint64_t kShortestStateNs = 1'000'000;

  // --- for a recorder that writes several motions as one line -----------------
  // This driver as move(dx, dy) or point_at(x, y) will leave it (the input tap
  // left out), and whether two drivers are in the same state.
  MouseDriver after_motion(int dx_mickeys, int dy_mickeys) const;
  MouseDriver after_point(int x, int y) const;
  bool operator==(const MouseDriver&) const = default;

  // --- what a front shows -----------------------------------------------------
  bool installed() const { return installed_; }
  bool enabled() const { return installed_ && enabled_; }
  bool cursor_visible() const { return installed_ && enabled_ && cursor_counter_ == 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  // The buttons the mouse holds (the last set_buttons), seen or not.
  std::uint16_t buttons() const { return held_; }

 private:
  struct Change {
    std::uint16_t mask;
    std::uint64_t at_ns;  // when the mouse changed to it
    bool operator==(const Change&) const = default;
  };

  void clamp_position();
  static std::int16_t saturate(std::int32_t v) {
    return std::int16_t(std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
  }
  void apply_motion(int dx_mickeys, int dy_mickeys);
  void place(int x, int y);
  // The program calls the driver: motion and pointers that came since are
  // seen now (the input tap hears of it).
  void look() {
    if (motion_unseen_) note_motion_seen();
  }
  void note_motion_seen();
  void note_buttons_read(std::uint64_t now_ns);
  // The oldest waiting change becomes the state reported, its turn begun at
  // `turn_ns`.
  void take_waiting(std::uint64_t turn_ns);
  std::uint64_t reading_interval_ns() const;

  bool installed_ = true;
  bool enabled_ = true;
  int cursor_counter_ = -1;
  int x_ = kVirtualWidth / 2, y_ = kVirtualHeight / 2;
  int min_x_ = 0, max_x_ = kVirtualWidth - 1, min_y_ = 0, max_y_ = kVirtualHeight - 1;
  // Mickeys per 8 virtual units.
  int mickeys_x_ = 8, mickeys_y_ = 16;
  // Motion not yet turned into whole virtual units (in mickeys x 8).
  int remainder_x_ = 0, remainder_y_ = 0;
  std::int32_t motion_x_ = 0, motion_y_ = 0;
  bool motion_unseen_ = false;  // motion or a pointer came since the program's last call
  std::uint16_t buttons_ = 0;   // as the driver reports them
  std::uint16_t held_ = 0;      // as the mouse holds them
  // While buttons_ is unread: the state reported before it, when the mouse
  // changed to it, and since when it is reported (its turn).
  std::uint16_t before_ = 0;
  std::uint64_t buttons_at_ns_ = 0, shown_ns_ = 0;
  // Whether the program has read buttons_, and from when they may change
  // after that; the changes waiting (oldest first; a full queue takes the
  // newest in its last place, so the final state is never lost).
  bool buttons_read_ = true;
  std::uint64_t settles_ns_ = 0;
  static constexpr int kWaitingChanges = 16;
  std::array<Change, kWaitingChanges> waiting_{};
  int waiting_count_ = 0;
  // The program's last button reads: when the last came, the gaps before it.
  // Before it has read a few times its interval is not known, and a state
  // waits for its first reading.
  static constexpr int kGaps = 4;
  static constexpr std::uint64_t kUnknownGapNs = std::numeric_limits<std::uint64_t>::max() / 4;
  std::array<std::uint64_t, kGaps> gaps_{kUnknownGapNs, kUnknownGapNs, kUnknownGapNs,
                                         kUnknownGapNs};
  int next_gap_ = 0;
  std::uint64_t last_read_ns_ = 0;
};

}  // namespace pc

// The host's input as the PC's, the same for every front: every key, mouse
// motion, pointer place and button a front gives the PC goes through one of
// these, at the emulated moment it is applied (machine().clock.now_ns()).
//
// A PC key may be held by several host keys at once (both Ctrl keys are the
// PC's Ctrl; a key on the keyboard and the same key on a pad): the front
// counts each hold, and the PC key goes up with the last. The host's pointer
// is followed as the mouse: its motion since it was last seen counts as
// mickeys at the picture's scale, and the driver's pointer goes where it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "front/view.hpp"

namespace front {

class PcInput {
 public:
  // --- keys -------------------------------------------------------------------
  // One more hold of the PC key `scan_code`; true when nothing held it
  // before (a front that has not pressed it yet for another hold presses it
  // now).
  bool hold(std::uint8_t scan_code);
  // The PC key goes down with the key word `word` (nothing for the
  // shift-state keys and keys that type nothing); its hold is counted apart.
  void press(std::uint8_t scan_code, std::optional<std::uint16_t> word);
  // One hold of the PC key ends; the key goes up with the last.
  void let_go(std::uint8_t scan_code);
  // A character typed with no key of its own (an input method's text).
  void type(std::uint8_t character);
  // The PC's Caps Lock and Num Lock as the host has them; the other bits of
  // the shift state stay.
  void match_lock_keys(bool caps_lock_on, bool num_lock_on);

  // --- the mouse --------------------------------------------------------------
  // The host's pointer at (x, y), in the coordinates of `view` (where the
  // picture lies): the motion since it was last seen goes to the mouse, and
  // the driver's pointer goes there, within its limits (a disabled driver
  // follows nothing).
  void follow_pointer(const ViewRect& view, int x, int y);
  // The pointer left, or its mapping changed: the next place it is seen at
  // starts afresh, with no motion.
  void forget_pointer() { last_pointer_.reset(); }
  // Relative motion of a captured mouse, in `view`'s pixels.
  void move_by(const ViewRect& view, int dx, int dy);
  // The capture began or ended: the remainders of motion start afresh.
  void forget_motion() { mickeys_.reset(); }
  void set_buttons(std::uint16_t mask);

  // Every key held goes up, the buttons too, and the pointer is forgotten
  // (the focus lost, the display closed).
  void release_everything();

 private:
  std::array<std::uint8_t, 128> held_{};  // by PC scan code: how many hold it
  MickeyCounter mickeys_;
  std::optional<MickeyPoint> last_pointer_;
  std::uint16_t buttons_ = 0;  // as given to the mouse
};

}  // namespace front

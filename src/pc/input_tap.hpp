// What reaches the virtual PC from outside, seen as it arrives: the keys and
// the mouse a front drives, the clock a front moves on, and the pictures of
// the screen a front takes.
//
// The devices pass each input to the tap before they act on it, from their
// hardware side only (Keyboard::press, release, push, set_shift_state;
// Keyboard::configure_typematic; MouseDriver::move, point_at, set_buttons;
// Clock::jump_to), never for what
// the program does through the BIOS or the mouse driver. So whatever drives
// the keyboard (host keys, a pad, a script) is seen the same way, at the
// emulated moment the PC received it: machine().clock.now_ns() during the
// call. Of the program's side the tap hears only when the program first calls
// the mouse driver after motion came (mouse_seen), which is when the motion
// before may have been seen.
//
// One tap at a time, set by the window's entry (launch/window.cpp): the
// recorder (session/record.hpp), which writes the session as a script, or the
// replayer (session/replay.hpp), which holds the host's input back while a
// script drives the PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

struct Typematic;

class InputTap {
 public:
  virtual ~InputTap() = default;

  // Each returns whether the input goes on to the device; false drops it.
  // A key goes down; `word` is what the BIOS stores for it (none for the
  // shift-state keys and keys that type nothing).
  virtual bool key_down(std::uint8_t scan_code, std::optional<std::uint16_t> word) = 0;
  virtual bool key_up(std::uint8_t scan_code) = 0;
  // A key word stored with no key going down (text from an input method).
  virtual bool key_word(std::uint16_t word) = 0;
  // The whole shift-state byte set (the lock keys matched to the host's).
  virtual bool shift_state(std::uint8_t state) = 0;
  // The keyboard's typematic delay and rate set from outside (the player's
  // settings changed while the program runs).
  virtual bool typematic(const Typematic& typematic) = 0;
  // Mouse motion in mickeys; the pointer set to a point of the driver's
  // virtual screen (an absolute pointer); the buttons the mouse holds.
  virtual bool mouse_motion(int dx, int dy) = 0;
  virtual bool mouse_point(int x, int y) = 0;
  virtual bool mouse_buttons(std::uint16_t mask) = 0;
  // The clock moved on from `from_ns` to `to_ns` with the program not
  // running meanwhile (pacing behind a busy host, a wait for a key).
  virtual bool clock_jump(std::uint64_t from_ns, std::uint64_t to_ns) = 0;

  // The program called the mouse driver after motion or a pointer reached
  // it: from now on it may have seen them (a recorder writes the motion it
  // has combined).
  virtual void mouse_seen() {}

  // A front wrote a picture of the screen as it stands (the window's F12);
  // `name` is the file's name without its extension.
  virtual void snapshot_taken(const std::string& name) { (void)name; }
};

// The tap in place, or null.
InputTap* input_tap();
// Puts `tap` in place (null: none). The caller keeps it alive meanwhile.
void set_input_tap(InputTap* tap);

}  // namespace pc

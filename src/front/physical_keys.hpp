// The keys of a host's keyboard by their place, as the fronts' hosts name
// them, each with the PC key (scan code set 1) at that place on a US PC
// keyboard. SDL names a key by its USB HID usage (its SDL_Scancode is the
// usage), the page by its UI Events code (KeyboardEvent.code): one table
// holds both, so that both fronts put every key in the same place.
//
// Both Ctrl keys are the PC's Ctrl, both Alt keys its Alt; the keypad's
// Enter and / are Enter and /, and the navigation keys beside it have the
// keypad's codes (the PC sends them with an E0h prefix, which the BIOS's
// table does not tell apart). Keys the PC keyboard lacks (the OS keys,
// media keys, Print Screen, Pause) are not in it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace front {

struct PhysicalKey {
  const char* code;          // KeyboardEvent.code; null where the page has no code of its own
  std::uint16_t usb_usage;   // on the USB HID keyboard page
  std::uint8_t scan_code;
};
std::span<const PhysicalKey> physical_keys();

// The PC scan code of the key with USB HID usage `usage`, or 0 for a key the
// PC keyboard lacks.
std::uint8_t scan_code_for_usage(int usage);

// The PC scan code of the key KeyboardEvent.code names, or 0 for a key the
// PC keyboard lacks or an unknown code.
std::uint8_t scan_code_for_code(std::string_view code);

// The KeyboardEvent.code of the key with USB HID usage `usage` (the ISO key
// left of Enter is "Backslash", as the page calls it), or null for a key
// the PC keyboard lacks.
const char* code_for_usage(int usage);

}  // namespace front

// The keyboard BIOS's translation of PC scan codes (set 1, US layout) into
// the 16-bit key words it puts into its buffer: scan code in the high byte,
// character in the low byte, 0 for keys without a character (arrows,
// function keys, Alt+letter).
//
// One row per scan code, one column per modifier state, as the BIOS keeps it.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

namespace scan {
inline constexpr std::uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C,
                              kCtrl = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38,
                              kSpace = 0x39, kCapsLock = 0x3A, kF1 = 0x3B, kF10 = 0x44,
                              kNumLock = 0x45, kScrollLock = 0x46, kHome = 0x47, kUp = 0x48,
                              kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                              kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53,
                              kF11 = 0x57, kF12 = 0x58;
}

enum class Modifier { kNone, kShift, kCtrl, kAlt };

// The key word the BIOS stores for `scan_code` with `modifier` held, or
// nothing when the BIOS ignores that combination.
std::optional<std::uint16_t> bios_key_word(std::uint8_t scan_code, Modifier modifier);

// The scan code and modifier that type `character` (32..126) on a US
// keyboard, e.g. 'A' -> (0x1E, Shift); nothing for other characters.
struct TypedKey {
  std::uint8_t scan_code;
  Modifier modifier;
};
std::optional<TypedKey> key_for_character(char character);

// Shift, Ctrl, Alt and the lock keys: they change the shift state and put
// no key word into the buffer.
bool is_shift_state_key(std::uint8_t scan_code);

}  // namespace pc

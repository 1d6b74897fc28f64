// The PC keys a game pad's controls hold down, as a key mapper for a DOS
// program has them: the D-pad (and a stick) are the arrows, A, B and X the
// keys the program names for them (pc::PadButtons), Start is Enter and Back
// is Esc. Every front with pads (the window's SDL pads, the page's Gamepad
// API and its touch controls) takes its keys from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/program.hpp"

namespace front {

enum class PadControl { kLeft, kRight, kUp, kDown, kA, kB, kX, kStart, kBack };
inline constexpr int kPadKeyControls = int(PadControl::kBack) + 1;

struct PadKey {
  std::uint8_t scan_code;
  std::uint16_t word;  // the BIOS key word the press types
  bool operator==(const PadKey&) const = default;
};

// The PC key `control` holds down; none for a face button the program
// names no key for.
std::optional<PadKey> pad_key(PadControl control, const pc::PadButtons& buttons);

// The control's name as the page calls it ("LEFT", "A", "START").
std::string_view pad_control_name(PadControl control);

}  // namespace front

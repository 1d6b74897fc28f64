/*
 * Translates a pad control into a scan code and the BIOS key word its press types. Fixed controls
 * go straight to the key word lookup; the face buttons first turn the program's character into a
 * key and a modifier. A lookup that finds nothing at either step gives an empty result, so no
 * half-filled key comes out.
 */
#include "front/pad_keys.hpp"

#include "pc/scancodes.hpp"

namespace front {

namespace scan = pc::scan;

namespace {

std::optional<PadKey> bios_key(std::uint8_t scan_code, pc::Modifier modifier = pc::Modifier::kNone) {
  auto word = pc::bios_key_word(scan_code, modifier);
  if (!word) return std::nullopt;
  return PadKey{scan_code, *word};
}

std::optional<PadKey> typed_key(char c) {
  if (c == 0) return std::nullopt;
  auto key = pc::key_for_character(c);
  // The modifier shapes the key word alone: PadKey carries the scan code but no sign that a
  // modifier was needed.
  return key ? bios_key(key->scan_code, key->modifier) : std::nullopt;
}

}  // namespace

std::optional<PadKey> pad_key(PadControl control, const pc::PadButtons& buttons) {
  switch (control) {
    case PadControl::kLeft: return bios_key(scan::kLeft);
    case PadControl::kRight: return bios_key(scan::kRight);
    case PadControl::kUp: return bios_key(scan::kUp);
    case PadControl::kDown: return bios_key(scan::kDown);
    case PadControl::kA: return typed_key(buttons.a);
    case PadControl::kB: return typed_key(buttons.b);
    case PadControl::kX: return typed_key(buttons.x);
    case PadControl::kStart: return bios_key(scan::kEnter);
    case PadControl::kBack: return bios_key(scan::kEsc);
  }
  // Reached only by a value outside the enum, as each named control returns from the switch.
  return std::nullopt;
}

std::string_view pad_control_name(PadControl control) {
  switch (control) {
    case PadControl::kLeft: return "LEFT";
    case PadControl::kRight: return "RIGHT";
    case PadControl::kUp: return "UP";
    case PadControl::kDown: return "DOWN";
    case PadControl::kA: return "A";
    case PadControl::kB: return "B";
    case PadControl::kX: return "X";
    case PadControl::kStart: return "START";
    case PadControl::kBack: return "BACK";
  }
  return "";
}

}  // namespace front

/*
 * Ties together three names of a key: the page's code string, the USB usage and the PC scan code.
 * kKeys is the one source: kByUsage is built from it at compile time for direct lookup by usage,
 * while searches for or by a code string walk the table in order. A key that is not found gives 0
 * or a null pointer. Several keys share a scan code, so the way back from a scan code to a key is
 * not unique.
 */
#include "front/physical_keys.hpp"

#include <array>

#include "pc/scancodes.hpp"

namespace front {

namespace {

namespace scan = pc::scan;

// In the order of the PC's scan codes, the main block first.
constexpr PhysicalKey kKeys[] = {
    {"Escape", 0x29, scan::kEsc},        {"Digit1", 0x1E, 0x02},
    {"Digit2", 0x1F, 0x03},              {"Digit3", 0x20, 0x04},
    {"Digit4", 0x21, 0x05},              {"Digit5", 0x22, 0x06},
    {"Digit6", 0x23, 0x07},              {"Digit7", 0x24, 0x08},
    {"Digit8", 0x25, 0x09},              {"Digit9", 0x26, 0x0A},
    {"Digit0", 0x27, 0x0B},              {"Minus", 0x2D, 0x0C},
    {"Equal", 0x2E, 0x0D},               {"Backspace", 0x2A, scan::kBackspace},
    {"Tab", 0x2B, scan::kTab},           {"KeyQ", 0x14, 0x10},
    {"KeyW", 0x1A, 0x11},                {"KeyE", 0x08, 0x12},
    {"KeyR", 0x15, 0x13},                {"KeyT", 0x17, 0x14},
    {"KeyY", 0x1C, 0x15},                {"KeyU", 0x18, 0x16},
    {"KeyI", 0x0C, 0x17},                {"KeyO", 0x12, 0x18},
    {"KeyP", 0x13, 0x19},                {"BracketLeft", 0x2F, 0x1A},
    {"BracketRight", 0x30, 0x1B},        {"Enter", 0x28, scan::kEnter},
    {"ControlLeft", 0xE0, scan::kCtrl},  {"KeyA", 0x04, 0x1E},
    {"KeyS", 0x16, 0x1F},                {"KeyD", 0x07, 0x20},
    {"KeyF", 0x09, 0x21},                {"KeyG", 0x0A, 0x22},
    {"KeyH", 0x0B, 0x23},                {"KeyJ", 0x0D, 0x24},
    {"KeyK", 0x0E, 0x25},                {"KeyL", 0x0F, 0x26},
    {"Semicolon", 0x33, 0x27},           {"Quote", 0x34, 0x28},
    {"Backquote", 0x35, 0x29},           {"ShiftLeft", 0xE1, scan::kLeftShift},
    {"Backslash", 0x31, 0x2B},
    // The ISO key left of Enter sits where \ is; the page calls it Backslash.
    {nullptr, 0x32, 0x2B},
    {"KeyZ", 0x1D, 0x2C},                {"KeyX", 0x1B, 0x2D},
    {"KeyC", 0x06, 0x2E},                {"KeyV", 0x19, 0x2F},
    {"KeyB", 0x05, 0x30},                {"KeyN", 0x11, 0x31},
    {"KeyM", 0x10, 0x32},                {"Comma", 0x36, 0x33},
    {"Period", 0x37, 0x34},              {"Slash", 0x38, 0x35},
    {"ShiftRight", 0xE5, scan::kRightShift}, {"NumpadMultiply", 0x55, 0x37},
    {"AltLeft", 0xE2, scan::kAlt},       {"Space", 0x2C, scan::kSpace},
    {"CapsLock", 0x39, scan::kCapsLock}, {"F1", 0x3A, 0x3B},
    {"F2", 0x3B, 0x3C},                  {"F3", 0x3C, 0x3D},
    {"F4", 0x3D, 0x3E},                  {"F5", 0x3E, 0x3F},
    {"F6", 0x3F, 0x40},                  {"F7", 0x40, 0x41},
    {"F8", 0x41, 0x42},                  {"F9", 0x42, 0x43},
    {"F10", 0x43, scan::kF10},           {"NumLock", 0x53, scan::kNumLock},
    {"ScrollLock", 0x47, scan::kScrollLock},
    {"Numpad7", 0x5F, 0x47},             {"Numpad8", 0x60, 0x48},
    {"Numpad9", 0x61, 0x49},             {"NumpadSubtract", 0x56, 0x4A},
    {"Numpad4", 0x5C, 0x4B},             {"Numpad5", 0x5D, 0x4C},
    {"Numpad6", 0x5E, 0x4D},             {"NumpadAdd", 0x57, 0x4E},
    {"Numpad1", 0x59, 0x4F},             {"Numpad2", 0x5A, 0x50},
    {"Numpad3", 0x5B, 0x51},             {"Numpad0", 0x62, 0x52},
    {"NumpadDecimal", 0x63, 0x53},       {"IntlBackslash", 0x64, 0x56},
    {"F11", 0x44, scan::kF11},           {"F12", 0x45, scan::kF12},
    // The keys a PC sends with E0h first.
    {"NumpadEnter", 0x58, scan::kEnter}, {"ControlRight", 0xE4, scan::kCtrl},
    {"NumpadDivide", 0x54, 0x35},        {"AltRight", 0xE6, scan::kAlt},
    {"Home", 0x4A, scan::kHome},         {"ArrowUp", 0x52, scan::kUp},
    {"PageUp", 0x4B, scan::kPgUp},       {"ArrowLeft", 0x50, scan::kLeft},
    {"ArrowRight", 0x4F, scan::kRight},  {"End", 0x4D, scan::kEnd},
    {"ArrowDown", 0x51, scan::kDown},    {"PageDown", 0x4E, scan::kPgDn},
    {"Insert", 0x49, scan::kIns},        {"Delete", 0x4C, scan::kDel},
};

// The scan codes by usage, up to right Alt (0xE6), the last key in the table.
constexpr std::array<std::uint8_t, 0xE7> kByUsage = [] {
  // Entries start at 0, so a usage without a key in the table, such as 0x03, gives scan code 0.
  std::array<std::uint8_t, 0xE7> t{};
  // The array must reach past the largest usage in kKeys. As this runs at compile time, an index
  // beyond the end stops the build instead of writing outside the array. Were a usage listed
  // twice, the later entry would win.
  for (const PhysicalKey& key : kKeys) t[key.usb_usage] = key.scan_code;
  return t;
}();

}  // namespace

// The span views the static table, so it stays valid and the caller frees nothing. An entry's code
// may be null and must be tested before use as a string.
std::span<const PhysicalKey> physical_keys() { return kKeys; }

// A usage outside 0 to 0xE6 gives 0, the same as a gap within the table.
std::uint8_t scan_code_for_usage(int usage) {
  if (usage < 0 || std::size_t(usage) >= kByUsage.size()) return 0;
  return kByUsage[std::size_t(usage)];
}

// Searches by usage because a scan code alone cannot pick the name: usages 0x28 and 0x58 both give
// Enter's scan code, yet their names are Enter and NumpadEnter.
const char* code_for_usage(int usage) {
  for (const PhysicalKey& key : kKeys) {
    if (key.usb_usage != usage) continue;
    if (key.code) return key.code;
    // Usage 0x32 has no name of its own, so its scan code 0x2B is looked for again, and the first
    // named key that has it, Backslash, answers.
    for (const PhysicalKey& same : kKeys)
      if (same.code && same.scan_code == key.scan_code) return same.code;
  }
  return nullptr;
}

std::uint8_t scan_code_for_code(std::string_view code) {
  // The null test comes first, as comparing a string_view with a null pointer would read through
  // it. The match is exact, so keyA finds nothing where KeyA gives 0x1E.
  for (const PhysicalKey& key : kKeys)
    if (key.code && code == key.code) return key.scan_code;
  return 0;
}

}  // namespace front

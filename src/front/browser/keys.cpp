#include "front/browser/keys.hpp"

#include <array>

#include "front/code_page_437.hpp"
#include "pc/scancodes.hpp"

namespace front {

namespace scan = pc::scan;

namespace {

constexpr BrowserKey kKeys[] = {
    {"Escape", scan::kEsc},       {"Digit1", 0x02},          {"Digit2", 0x03},
    {"Digit3", 0x04},             {"Digit4", 0x05},          {"Digit5", 0x06},
    {"Digit6", 0x07},             {"Digit7", 0x08},          {"Digit8", 0x09},
    {"Digit9", 0x0A},             {"Digit0", 0x0B},          {"Minus", 0x0C},
    {"Equal", 0x0D},              {"Backspace", scan::kBackspace},
    {"Tab", scan::kTab},          {"KeyQ", 0x10},            {"KeyW", 0x11},
    {"KeyE", 0x12},               {"KeyR", 0x13},            {"KeyT", 0x14},
    {"KeyY", 0x15},               {"KeyU", 0x16},            {"KeyI", 0x17},
    {"KeyO", 0x18},               {"KeyP", 0x19},            {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},       {"Enter", scan::kEnter},   {"ControlLeft", scan::kCtrl},
    {"ControlRight", scan::kCtrl}, {"KeyA", 0x1E},           {"KeyS", 0x1F},
    {"KeyD", 0x20},               {"KeyF", 0x21},            {"KeyG", 0x22},
    {"KeyH", 0x23},               {"KeyJ", 0x24},            {"KeyK", 0x25},
    {"KeyL", 0x26},               {"Semicolon", 0x27},       {"Quote", 0x28},
    {"Backquote", 0x29},          {"ShiftLeft", scan::kLeftShift},
    {"Backslash", 0x2B},          {"KeyZ", 0x2C},
    {"KeyX", 0x2D},               {"KeyC", 0x2E},            {"KeyV", 0x2F},
    {"KeyB", 0x30},               {"KeyN", 0x31},            {"KeyM", 0x32},
    {"Comma", 0x33},              {"Period", 0x34},          {"Slash", 0x35},
    {"ShiftRight", scan::kRightShift},
    {"NumpadMultiply", 0x37},     {"AltLeft", scan::kAlt},   {"AltRight", scan::kAlt},
    {"Space", scan::kSpace},      {"CapsLock", scan::kCapsLock},
    {"F1", 0x3B},                 {"F2", 0x3C},              {"F3", 0x3D},
    {"F4", 0x3E},                 {"F5", 0x3F},              {"F6", 0x40},
    {"F7", 0x41},                 {"F8", 0x42},              {"F9", 0x43},
    {"F10", scan::kF10},          {"NumLock", scan::kNumLock},
    {"ScrollLock", scan::kScrollLock},
    {"Numpad7", 0x47},            {"Numpad8", 0x48},         {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},     {"Numpad4", 0x4B},         {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},            {"NumpadAdd", 0x4E},       {"Numpad1", 0x4F},
    {"Numpad2", 0x50},            {"Numpad3", 0x51},         {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},      {"IntlBackslash", 0x56},   {"F11", scan::kF11},
    {"F12", scan::kF12},          {"NumpadEnter", scan::kEnter},
    {"NumpadDivide", 0x35},       {"Home", scan::kHome},     {"ArrowUp", scan::kUp},
    {"PageUp", scan::kPgUp},      {"ArrowLeft", scan::kLeft},
    {"ArrowRight", scan::kRight}, {"End", scan::kEnd},       {"ArrowDown", scan::kDown},
    {"PageDown", scan::kPgDn},    {"Insert", scan::kIns},    {"Delete", scan::kDel},
};

bool is_function_key(std::uint8_t scan_code) {
  return (scan_code >= scan::kF1 && scan_code <= scan::kF10) || scan_code == scan::kF11 ||
         scan_code == scan::kF12;
}

std::optional<char32_t> lower_case_letter(const KeyText& text) {
  if (text.kind != KeyText::kCharacter) return std::nullopt;
  char32_t c = text.character;
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') return c;
  return std::nullopt;
}

std::uint16_t with_character(std::uint8_t scan_code, std::uint8_t ch) {
  return std::uint16_t((scan_code << 8) | ch);
}

}  // namespace

std::span<const BrowserKey> browser_keys() { return kKeys; }

std::uint8_t pc_scan_code_for(std::string_view code) {
  for (const BrowserKey& key : kKeys)
    if (code == key.code) return key.scan_code;
  return 0;
}

std::optional<std::uint16_t> browser_key_word(std::uint8_t scan_code, const KeyText& text,
                                              const BrowserModifiers& mods) {
  if (scan_code == 0 || pc::is_shift_state_key(scan_code)) return std::nullopt;
  // With AltGr the key types its third-level character (on some hosts the
  // browser reports AltGr as Ctrl+Alt as well).
  bool third_level = mods.alt_graph && text.kind == KeyText::kCharacter;
  if (!third_level) {
    if (mods.alt) return pc::bios_key_word(scan_code, pc::Modifier::kAlt);
    if (mods.ctrl) {
      if (auto letter = lower_case_letter(text))
        return with_character(scan_code, std::uint8_t(*letter - 'a' + 1));
      return pc::bios_key_word(scan_code, pc::Modifier::kCtrl);
    }
  }
  switch (text.kind) {
    case KeyText::kCharacter:
      if (auto ch = cp437_of(text.character)) return with_character(scan_code, *ch);
      return std::nullopt;
    case KeyText::kNamed:
      return pc::bios_key_word(scan_code, mods.shift ? pc::Modifier::kShift : pc::Modifier::kNone);
    case KeyText::kNothing:
      break;
  }
  return std::nullopt;
}

bool game_takes_key(std::uint8_t scan_code, const BrowserModifiers& mods) {
  if (scan_code == 0 || pc::is_shift_state_key(scan_code) || is_function_key(scan_code) ||
      scan_code == scan::kTab)
    return false;
  if (mods.meta || (mods.ctrl && !mods.alt_graph)) return false;
  if (mods.alt && !mods.alt_graph) return scan_code == 0x19;  // Alt+P
  return true;
}

}  // namespace front

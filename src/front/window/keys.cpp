#include "front/window/keys.hpp"

#include <SDL_keyboard.h>

#include <array>

#include "front/code_page_437.hpp"
#include "pc/scancodes.hpp"

namespace front {

namespace scan = pc::scan;

namespace {

// PC scan codes by SDL scancode (USB HID usage), up to the keypad's period
// and the ISO key left of Z; the modifiers follow at 224.
constexpr std::array<std::uint8_t, SDL_SCANCODE_NONUSBACKSLASH + 1> kMainBlock = [] {
  std::array<std::uint8_t, SDL_SCANCODE_NONUSBACKSLASH + 1> t{};
  // Letters, a to z.
  constexpr std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = std::uint8_t(0x02 + i);  // 1..9, 0
  t[SDL_SCANCODE_RETURN] = scan::kEnter;
  t[SDL_SCANCODE_ESCAPE] = scan::kEsc;
  t[SDL_SCANCODE_BACKSPACE] = scan::kBackspace;
  t[SDL_SCANCODE_TAB] = scan::kTab;
  t[SDL_SCANCODE_SPACE] = scan::kSpace;
  t[SDL_SCANCODE_MINUS] = 0x0C;
  t[SDL_SCANCODE_EQUALS] = 0x0D;
  t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
  t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
  t[SDL_SCANCODE_BACKSLASH] = 0x2B;
  t[SDL_SCANCODE_NONUSHASH] = 0x2B;  // the ISO key left of Enter sits where \ is
  t[SDL_SCANCODE_SEMICOLON] = 0x27;
  t[SDL_SCANCODE_APOSTROPHE] = 0x28;
  t[SDL_SCANCODE_GRAVE] = 0x29;
  t[SDL_SCANCODE_COMMA] = 0x33;
  t[SDL_SCANCODE_PERIOD] = 0x34;
  t[SDL_SCANCODE_SLASH] = 0x35;
  t[SDL_SCANCODE_CAPSLOCK] = scan::kCapsLock;
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = std::uint8_t(scan::kF1 + i);
  t[SDL_SCANCODE_F11] = scan::kF11;
  t[SDL_SCANCODE_F12] = scan::kF12;
  t[SDL_SCANCODE_SCROLLLOCK] = scan::kScrollLock;
  t[SDL_SCANCODE_INSERT] = scan::kIns;
  t[SDL_SCANCODE_HOME] = scan::kHome;
  t[SDL_SCANCODE_PAGEUP] = scan::kPgUp;
  t[SDL_SCANCODE_DELETE] = scan::kDel;
  t[SDL_SCANCODE_END] = scan::kEnd;
  t[SDL_SCANCODE_PAGEDOWN] = scan::kPgDn;
  t[SDL_SCANCODE_RIGHT] = scan::kRight;
  t[SDL_SCANCODE_LEFT] = scan::kLeft;
  t[SDL_SCANCODE_DOWN] = scan::kDown;
  t[SDL_SCANCODE_UP] = scan::kUp;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = scan::kNumLock;
  t[SDL_SCANCODE_KP_DIVIDE] = 0x35;
  t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
  t[SDL_SCANCODE_KP_MINUS] = 0x4A;
  t[SDL_SCANCODE_KP_PLUS] = 0x4E;
  t[SDL_SCANCODE_KP_ENTER] = scan::kEnter;
  // Keypad 1..9, 0, period: the navigation block's codes.
  constexpr std::uint8_t keypad[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D,
                                       0x47, 0x48, 0x49, 0x52, 0x53};
  for (int i = 0; i < 11; ++i) t[SDL_SCANCODE_KP_1 + i] = keypad[i];
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;  // the 102nd key
  return t;
}();

bool is_letter(SDL_Keycode k) { return k >= 'a' && k <= 'z'; }
bool is_printable(SDL_Keycode k) { return k >= 32 && k <= 126; }

std::optional<std::uint16_t> with_character(std::uint8_t scan_code, std::uint8_t ch) {
  return std::uint16_t((scan_code << 8) | ch);
}

// The character the key types by itself or with Shift, in the host layout
// (its keycode) or on a US keyboard: text equal to it is not AltGr text.
bool is_keys_own_character(std::uint8_t scan_code, SDL_Keycode keycode, std::uint8_t text) {
  if (is_printable(keycode)) {
    if (text == keycode) return true;
    if (is_letter(keycode) && text == keycode - 'a' + 'A') return true;
  }
  for (pc::Modifier m : {pc::Modifier::kNone, pc::Modifier::kShift})
    if (auto w = pc::bios_key_word(scan_code, m); w && (*w & 0xFF) == text) return true;
  return false;
}

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return scan::kCtrl;
    case SDL_SCANCODE_LSHIFT: return scan::kLeftShift;
    case SDL_SCANCODE_RSHIFT: return scan::kRightShift;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return scan::kAlt;
    default: break;
  }
  if (code < 0 || std::size_t(code) >= kMainBlock.size()) return 0;
  return kMainBlock[code];
}

bool types_text(SDL_Scancode code, std::uint16_t mods) {
  if (mods & (KMOD_CTRL | KMOD_LALT)) return false;
  if ((code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_0) ||
      (code >= SDL_SCANCODE_SPACE && code <= SDL_SCANCODE_SLASH) ||
      code == SDL_SCANCODE_NONUSBACKSLASH)
    return true;
  if (code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PLUS) return true;
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD) return (mods & KMOD_NUM) != 0;
  return false;
}

std::optional<std::uint16_t> key_word(std::uint8_t scan_code, std::uint16_t mods,
                                      SDL_Keycode keycode, std::optional<std::uint8_t> text) {
  if (scan_code == 0 || pc::is_shift_state_key(scan_code)) return std::nullopt;
  bool shift = mods & KMOD_SHIFT;
  bool ctrl = mods & KMOD_CTRL;
  bool alt_gr_text = text && (mods & (KMOD_RALT | KMOD_MODE)) &&
                     !is_keys_own_character(scan_code, keycode, *text);
  bool alt = (mods & KMOD_LALT) || ((mods & KMOD_RALT) && !alt_gr_text);

  if (alt) return pc::bios_key_word(scan_code, pc::Modifier::kAlt);
  if (ctrl) {
    if (is_letter(keycode)) return with_character(scan_code, std::uint8_t(keycode - 'a' + 1));
    return pc::bios_key_word(scan_code, pc::Modifier::kCtrl);
  }
  if (text) return with_character(scan_code, *text);

  bool caps = mods & KMOD_CAPS;
  if (is_letter(keycode)) {
    auto ch = std::uint8_t(shift != caps ? keycode - 'a' + 'A' : keycode);
    return with_character(scan_code, ch);
  }
  if (is_printable(keycode) && !shift) return with_character(scan_code, std::uint8_t(keycode));
  auto word = pc::bios_key_word(scan_code, shift ? pc::Modifier::kShift : pc::Modifier::kNone);
  if (word && caps) {
    std::uint8_t ch = *word & 0xFF;
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) *word ^= 0x20;
  }
  return word;
}

std::optional<std::uint16_t> key_word_for_text(std::uint8_t scan_code, std::uint16_t mods,
                                               SDL_Keycode keycode,
                                               const std::vector<std::uint8_t>& chars) {
  if (!chars.empty()) return key_word(scan_code, mods, keycode, chars[0]);
  if (mods & (KMOD_RALT | KMOD_MODE)) return std::nullopt;
  // The host layout's keycode is no US letter here: the key's place decides.
  return key_word(scan_code, mods, SDLK_UNKNOWN, std::nullopt);
}

std::vector<std::uint8_t> cp437_from_utf8(const char* text) {
  std::vector<std::uint8_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    char32_t cp;
    int extra;
    if (*p < 0x80) cp = *p, extra = 0;
    else if ((*p & 0xE0) == 0xC0) cp = *p & 0x1F, extra = 1;
    else if ((*p & 0xF0) == 0xE0) cp = *p & 0x0F, extra = 2;
    else if ((*p & 0xF8) == 0xF0) cp = *p & 0x07, extra = 3;
    else { ++p; continue; }  // a stray continuation byte
    ++p;
    bool whole = true;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) { whole = false; break; }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (!whole) continue;
    if (auto ch = cp437_of(cp)) out.push_back(*ch);
  }
  return out;
}

}  // namespace front

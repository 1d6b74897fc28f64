/*
 * Builds the 16-bit word a PC BIOS would store for a key press, with the scan code in the high
 * byte and the character in the low byte. types_text tells whether a press should wait for the
 * host's text; that text passes through cp437_from_utf8 into key_word_for_text, which hands over
 * to key_word. No state is kept between calls, so the caller must pair each press with its text.
 */
#include "front/window/keys.hpp"

#include <SDL_keyboard.h>

#include "front/code_page_437.hpp"
#include "front/physical_keys.hpp"
#include "pc/scancodes.hpp"

namespace front {

namespace {

// SDL names a key by its USB HID usage (physical_keys.hpp).
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_KP_ENTER == 0x58 &&
              SDL_SCANCODE_NONUSBACKSLASH == 0x64 && SDL_SCANCODE_RALT == 0xE6);

bool is_letter(SDL_Keycode k) { return k >= 'a' && k <= 'z'; }
bool is_printable(SDL_Keycode k) { return k >= 32 && k <= 126; }

std::optional<std::uint16_t> with_character(std::uint8_t scan_code, std::uint8_t ch) {
  // Scan code 0x1E with 'a' (0x61) gives 0x1E61.
  return std::uint16_t((scan_code << 8) | ch);
}

// The character the key types by itself or with Shift, in the host layout
// (its keycode) or on a US keyboard: text equal to it is not AltGr text.
bool is_keys_own_character(std::uint8_t scan_code, SDL_Keycode keycode, std::uint8_t text) {
  if (is_printable(keycode)) {
    if (text == keycode) return true;
    // SDL's keycode for a letter is the lower case one, so the capital is worked out here.
    if (is_letter(keycode) && text == keycode - 'a' + 'A') return true;
  }
  // The keycode says nothing of shifted punctuation; the US table does, such as '!' on the 1 key.
  for (pc::Modifier m : {pc::Modifier::kNone, pc::Modifier::kShift})
    if (auto w = pc::bios_key_word(scan_code, m); w && (*w & 0xFF) == text) return true;
  return false;
}

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode code) { return scan_code_for_usage(code); }

bool types_text(SDL_Scancode code, std::uint16_t mods) {
  // The right Alt is not tested, since as AltGr it may still type a character.
  if (mods & (KMOD_CTRL | KMOD_LALT)) return false;
  if ((code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_0) ||
      (code >= SDL_SCANCODE_SPACE && code <= SDL_SCANCODE_SLASH) ||
      code == SDL_SCANCODE_NONUSBACKSLASH)
    return true;
  // Keypad Enter lies between this range and the next, so it does not wait for text.
  if (code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PLUS) return true;
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD) return (mods & KMOD_NUM) != 0;
  return false;
}

std::optional<std::uint16_t> key_word(std::uint8_t scan_code, std::uint16_t mods,
                                      SDL_Keycode keycode, std::optional<std::uint8_t> text) {
  if (scan_code == 0 || pc::is_shift_state_key(scan_code)) return std::nullopt;
  bool shift = mods & KMOD_SHIFT;
  bool ctrl = mods & KMOD_CTRL;
  // AltGr+Q giving '@' on a German layout counts as AltGr text; the same press giving 'q' is a
  // plain Alt press.
  bool alt_gr_text = text && (mods & (KMOD_RALT | KMOD_MODE)) &&
                     !is_keys_own_character(scan_code, keycode, *text);
  bool alt = (mods & KMOD_LALT) || ((mods & KMOD_RALT) && !alt_gr_text);

  if (alt) return pc::bios_key_word(scan_code, pc::Modifier::kAlt);
  if (ctrl) {
    // Ctrl with 'c' gives 3.
    if (is_letter(keycode)) return with_character(scan_code, std::uint8_t(keycode - 'a' + 1));
    return pc::bios_key_word(scan_code, pc::Modifier::kCtrl);
  }
  if (text) return with_character(scan_code, *text);

  bool caps = mods & KMOD_CAPS;
  if (is_letter(keycode)) {
    // Shift and Caps Lock cancel out: with both on, the letter stays lower case.
    auto ch = std::uint8_t(shift != caps ? keycode - 'a' + 'A' : keycode);
    return with_character(scan_code, ch);
  }
  if (is_printable(keycode) && !shift) return with_character(scan_code, std::uint8_t(keycode));
  auto word = pc::bios_key_word(scan_code, shift ? pc::Modifier::kShift : pc::Modifier::kNone);
  if (word && caps) {
    std::uint8_t ch = *word & 0xFF;
    // Flipping bit 0x20 swaps the case, so Shift's 'A' becomes 'a' under Caps Lock.
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) *word ^= 0x20;
  }
  return word;
}

// SDLK_UNKNOWN fails both the letter and the printable test, which is what sends key_word on to
// the BIOS table.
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
      // The closing zero fails this test too, so a sequence cut short never reads past the end.
      // The byte that failed is then read as a new start.
      if ((*p & 0xC0) != 0x80) { whole = false; break; }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (!whole) continue;
    if (auto ch = cp437_of(cp)) out.push_back(*ch);
  }
  return out;
}

}  // namespace front

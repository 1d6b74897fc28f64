/*
 * Turns a key press reported by the browser into the 16-bit word the PC's BIOS would store, scan
 * code in the high byte and character in the low, and decides which presses the page withholds
 * from the browser. The page names a key by its index in browser_keys(), and the scan code found
 * there is the input to both decisions. keys_typing supplies the Alt list that program_takes_key
 * searches.
 */
#include "front/browser/keys.hpp"

#include <algorithm>
#include <vector>

#include "front/code_page_437.hpp"
#include "front/physical_keys.hpp"
#include "pc/scancodes.hpp"

namespace front {

namespace scan = pc::scan;

namespace {

bool is_function_key(std::uint8_t scan_code) {
  return (scan_code >= scan::kF1 && scan_code <= scan::kF10) || scan_code == scan::kF11 ||
         scan_code == scan::kF12;
}

std::optional<char32_t> lower_case_letter(const KeyText& text) {
  if (text.kind != KeyText::kCharacter) return std::nullopt;
  char32_t c = text.character;
  // Folding capitals makes Ctrl+Shift+C or Ctrl+C under Caps Lock give the same control character
  // as plain Ctrl+C.
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') return c;
  return std::nullopt;
}

std::uint16_t with_character(std::uint8_t scan_code, std::uint8_t ch) {
  return std::uint16_t((scan_code << 8) | ch);
}

}  // namespace

std::span<const BrowserKey> browser_keys() {
  // Built on the first call and unchanged after, so returned spans and the page's key numbers stay
  // valid for the whole run.
  static const std::vector<BrowserKey> keys = [] {
    std::vector<BrowserKey> named;
    for (const PhysicalKey& key : physical_keys())
      if (key.code) named.push_back({key.code, key.scan_code});
    return named;
  }();
  return keys;
}

std::uint8_t pc_scan_code_for(std::string_view code) { return scan_code_for_code(code); }

std::optional<std::uint16_t> browser_key_word(std::uint8_t scan_code, const KeyText& text,
                                              const BrowserModifiers& mods) {
  if (scan_code == 0 || pc::is_shift_state_key(scan_code)) return std::nullopt;
  // With AltGr the key types its third-level character (on some hosts the
  // browser reports AltGr as Ctrl+Alt as well).
  bool third_level = mods.alt_graph && text.kind == KeyText::kCharacter;
  if (!third_level) {
    // Alt is tested before Ctrl, so Ctrl+Alt without AltGr gives the Alt word.
    if (mods.alt) return pc::bios_key_word(scan_code, pc::Modifier::kAlt);
    if (mods.ctrl) {
      // For 'c' on scan code 0x2E the character is 'c' - 'a' + 1 = 3 and the word 0x2E03.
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

bool program_takes_key(std::uint8_t scan_code, const BrowserModifiers& mods,
                       std::span<const std::uint8_t> alt_keys) {
  if (scan_code == 0 || pc::is_shift_state_key(scan_code) || is_function_key(scan_code) ||
      scan_code == scan::kTab)
    return false;
  // Ctrl counts only without AltGr, since a host may report AltGr as Ctrl+Alt; the OS key refuses
  // the press either way.
  if (mods.meta || (mods.ctrl && !mods.alt_graph)) return false;
  if (mods.alt && !mods.alt_graph)
    return std::find(alt_keys.begin(), alt_keys.end(), scan_code) != alt_keys.end();
  return true;
}

std::vector<std::uint8_t> keys_typing(const std::string& characters) {
  std::vector<std::uint8_t> keys;
  for (char c : characters)
    if (auto key = pc::key_for_character(c)) keys.push_back(key->scan_code);
  return keys;
}

}  // namespace front

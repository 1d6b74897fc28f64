// The page's keys to PC keys, for the browser front: the PC key (scan code
// set 1) at the physical place that KeyboardEvent.code names, the BIOS key
// word a press stores given KeyboardEvent.key, and which keys the page takes
// from the browser. Characters follow the player's layout (the key's
// character); places follow a US PC keyboard, as the window front's do.
//
// No browser is needed: these are pure functions, unit tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace front {

// A key the PC keyboard has, of those the page has a code for
// (physical_keys.hpp). The page's events name a key by its index in
// browser_keys().
struct BrowserKey {
  const char* code;  // KeyboardEvent.code
  std::uint8_t scan_code;
};
std::span<const BrowserKey> browser_keys();

// The PC scan code of the key at KeyboardEvent.code's place, 0 for a key the
// PC keyboard lacks (OS keys, media keys, Pause, an unknown code).
std::uint8_t pc_scan_code_for(std::string_view code);

struct BrowserModifiers {
  bool shift = false, ctrl = false, alt = false;
  bool alt_graph = false;  // the layout's third level: the key's text is what it types
  bool meta = false;
};

// What KeyboardEvent.key says about a press: the character it types (one
// code point), a key with a name and no character ("ArrowLeft", "Enter",
// "F5"), or nothing the PC can use ("Dead", the first half of an accent).
struct KeyText {
  enum Kind { kCharacter, kNamed, kNothing } kind = kNamed;
  char32_t character = 0;
};

// The key word for a press of the PC key `scan_code`; nothing for the
// shift-state keys, for combinations the BIOS ignores, for a dead key and
// for a character code page 437 lacks.
//   Alt (not AltGr): the BIOS's Alt word (character 0, the key's scan code).
//   Ctrl: the control character of the layout's letter (1..26), else the
//     BIOS's Ctrl word.
//   Otherwise the key's character, or for a named key the BIOS word (with
//     Shift when it is held).
std::optional<std::uint16_t> browser_key_word(std::uint8_t scan_code, const KeyText& text,
                                              const BrowserModifiers& mods);

// Whether the page keeps the press from the browser (preventDefault): keys
// the program uses, so that arrows, Space and PgUp do not scroll the page
// and letters do not start the browser's find. The function keys, Tab, the
// modifier keys alone, anything with Ctrl or the OS key, and Alt with any
// key but those the program takes with Alt (`alt_keys`, PC scan codes) stay
// the browser's.
bool program_takes_key(std::uint8_t scan_code, const BrowserModifiers& mods,
                       std::span<const std::uint8_t> alt_keys);

// The PC keys that type `characters` (pc::ProgramInfo::alt_keys), by scan
// code; characters the PC keyboard has no key for are left out.
std::vector<std::uint8_t> keys_typing(const std::string& characters);

}  // namespace front

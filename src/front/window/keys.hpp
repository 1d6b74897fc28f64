// Host keys to PC keys, for the window front: the PC key (scan code set 1)
// at an SDL key's physical place on a US keyboard, and the BIOS key word a
// press of it stores. Characters follow the host's layout: the front pairs a
// key press with the host's text event and passes the character here; keys
// without a character from the host (arrows, function keys, Ctrl and Alt
// combinations) take their word from the BIOS table (scancodes.hpp).
//
// No window is needed: these are pure functions, unit tested on their own.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace front {

// The PC scan code of the key at `code`'s place (physical_keys.hpp), or 0
// for a host key the PC keyboard lacks (Windows keys, media keys).
std::uint8_t pc_scan_code(SDL_Scancode code);

// Whether a press of `code` with the SDL modifiers `mods` waits for the
// host's text event to learn its character: letters, digits, punctuation,
// space, the keypad's operators, and the keypad's digits while Num Lock is
// on; not with Ctrl or the left Alt held.
bool types_text(SDL_Scancode code, std::uint16_t mods);

// The key word for a press of the PC key `scan_code` with the SDL modifiers
// `mods`; `keycode` is the key in the host's layout and `text` the character
// (code page 437) the host's text event gave for this press, if one came.
// Nothing for the shift-state keys and for combinations the BIOS ignores.
//   Alt: the BIOS's Alt word (character 0, the physical key's scan code); a
//     right Alt whose text differs from the key's own character is AltGr and
//     types that text.
//   Ctrl: the control character of the layout's letter (1..26), else the
//     BIOS's Ctrl word.
//   Otherwise the host's character, or when none came, the layout's letter
//     (cased by Shift and Caps Lock) or plain character, else the BIOS word.
std::optional<std::uint16_t> key_word(std::uint8_t scan_code, std::uint16_t mods,
                                      SDL_Keycode keycode, std::optional<std::uint8_t> text);

// The key word for a press whose text event brought `chars`, its text in code
// page 437 (empty when the host's character is not in it): the first
// character. Without one, as for a letter on a non-Latin layout, the key
// types its own character on a US keyboard (cased by Shift and Caps Lock),
// so that the game's letter keys work on every layout; a character typed
// with AltGr that the PC lacks types nothing.
std::optional<std::uint16_t> key_word_for_text(std::uint8_t scan_code, std::uint16_t mods,
                                               SDL_Keycode keycode,
                                               const std::vector<std::uint8_t>& chars);

// The code page 437 characters of UTF-8 text, as the PC's console has them;
// control characters and characters the code page lacks are left out.
std::vector<std::uint8_t> cp437_from_utf8(const char* text);

}  // namespace front

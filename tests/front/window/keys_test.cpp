/*
 * Checks how the window front turns a host key into what the PC's keyboard would give: a scan code
 * from the key's place, and a BIOS key word from that code, the modifiers, the layout's keycode
 * and the text the host sent, if there was any. Each test is a table run through the front's
 * functions directly, so no window is opened and no SDL event is queued. The scan code found for a
 * row is passed on to build its key word, while separate tables check which keys have to wait for
 * text and how UTF-8 becomes code page 437.
 */
#include <gtest/gtest.h>

#include "front/window/keys.hpp"

namespace {

// One key press and what the PC should see of it. The text and word fields are wider than the
// values they carry, so that -1 can mean "none" without taking a value from the real ones.
struct KeyCase {
  const char* what;
  SDL_Scancode code;
  std::uint16_t mods;
  // What the host's layout puts on the key, which can differ from the US character of the same
  // place: an AZERTY row pairs SDL_SCANCODE_Q with 'a'.
  SDL_Keycode keycode;
  int text;  // the character of the host's text event, -1 for none
  // Zero says that the PC has no such key, as for the Windows key.
  std::uint8_t scan_code;
  int word;  // -1 for no key word
};

// Scan code and word are expected separately because the word's high byte is not always the scan
// code: Shift+F1 keeps scan code 0x3B but gives 0x5400, and Alt+1 keeps 0x02 but gives 0x7800.
TEST(WindowKeys, HostKeysBecomePcScanCodesAndBiosWords) {
  // In most rows the word is the scan code in the high byte and the character in the low one: 'a'
  // (0x61) on scan code 0x1E is 0x1E61. Ctrl turns a letter into its number in the alphabet, so
  // Ctrl+z ends in 0x1A, and Alt leaves the low byte zero. Right Alt depends on the text: '@'
  // differs from the keycode 'q' and is typed as 0x1040, while 'a' equals its keycode and counts
  // as plain Alt+a, 0x1E00.
  const KeyCase cases[] = {
      {"a", SDL_SCANCODE_A, KMOD_NONE, 'a', 'a', 0x1E, 0x1E61},
      {"Shift+a", SDL_SCANCODE_A, KMOD_LSHIFT, 'a', 'A', 0x1E, 0x1E41},
      {"Ctrl+a", SDL_SCANCODE_A, KMOD_LCTRL, 'a', -1, 0x1E, 0x1E01},
      {"Ctrl+z", SDL_SCANCODE_Z, KMOD_RCTRL, 'z', -1, 0x2C, 0x2C1A},
      {"Alt+a", SDL_SCANCODE_A, KMOD_LALT, 'a', -1, 0x1E, 0x1E00},
      {"Alt+p", SDL_SCANCODE_P, KMOD_LALT, 'p', -1, 0x19, 0x1900},
      {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, SDLK_RETURN, -1, 0x1C, 0x1C0D},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, SDLK_KP_ENTER, -1, 0x1C, 0x1C0D},
      {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, SDLK_ESCAPE, -1, 0x01, 0x011B},
      {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, SDLK_BACKSPACE, -1, 0x0E, 0x0E08},
      {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, SDLK_TAB, -1, 0x0F, 0x0F09},
      {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, SDLK_TAB, -1, 0x0F, 0x0F00},
      {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, ' ', ' ', 0x39, 0x3920},
      {"Up", SDL_SCANCODE_UP, KMOD_NONE, SDLK_UP, -1, 0x48, 0x4800},
      {"Down", SDL_SCANCODE_DOWN, KMOD_NONE, SDLK_DOWN, -1, 0x50, 0x5000},
      {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, SDLK_LEFT, -1, 0x4B, 0x4B00},
      {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, SDLK_RIGHT, -1, 0x4D, 0x4D00},
      {"Home", SDL_SCANCODE_HOME, KMOD_NONE, SDLK_HOME, -1, 0x47, 0x4700},
      {"End", SDL_SCANCODE_END, KMOD_NONE, SDLK_END, -1, 0x4F, 0x4F00},
      {"PgUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, SDLK_PAGEUP, -1, 0x49, 0x4900},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, SDLK_PAGEDOWN, -1, 0x51, 0x5100},
      {"Ins", SDL_SCANCODE_INSERT, KMOD_NONE, SDLK_INSERT, -1, 0x52, 0x5200},
      {"Del", SDL_SCANCODE_DELETE, KMOD_NONE, SDLK_DELETE, -1, 0x53, 0x5300},
      {"F1", SDL_SCANCODE_F1, KMOD_NONE, SDLK_F1, -1, 0x3B, 0x3B00},
      {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, SDLK_F1, -1, 0x3B, 0x5400},
      {"F10", SDL_SCANCODE_F10, KMOD_NONE, SDLK_F10, -1, 0x44, 0x4400},
      {"Alt+F10", SDL_SCANCODE_F10, KMOD_LALT, SDLK_F10, -1, 0x44, 0x7100},
      {"1", SDL_SCANCODE_1, KMOD_NONE, '1', '1', 0x02, 0x0231},
      {"Shift+1", SDL_SCANCODE_1, KMOD_LSHIFT, '1', '!', 0x02, 0x0221},
      {"Alt+1", SDL_SCANCODE_1, KMOD_LALT, '1', -1, 0x02, 0x7800},
      {"0", SDL_SCANCODE_0, KMOD_NONE, '0', '0', 0x0B, 0x0B30},
      {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, KMOD_NUM, SDLK_KP_8, '8', 0x48, 0x4838},
      {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, KMOD_NONE, SDLK_KP_8, -1, 0x48, 0x4800},
      {"keypad /", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, SDLK_KP_DIVIDE, '/', 0x35, 0x352F},
      // Characters follow the host's layout, scan codes the key's place.
      {"AZERTY a on the Q key", SDL_SCANCODE_Q, KMOD_NONE, 'a', 'a', 0x10, 0x1061},
      {"AZERTY Ctrl+a on the Q key", SDL_SCANCODE_Q, KMOD_LCTRL, 'a', -1, 0x10, 0x1001},
      {"AZERTY & on the 1 key", SDL_SCANCODE_1, KMOD_NONE, '&', '&', 0x02, 0x0226},
      {"German y on the Z key", SDL_SCANCODE_Z, KMOD_NONE, 'y', 'y', 0x2C, 0x2C79},
      {"German a-umlaut", SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 0xE4, 0x84, 0x28, 0x2884},
      {"AltGr+q types @", SDL_SCANCODE_Q, KMOD_RALT, 'q', '@', 0x10, 0x1040},
      {"US right Alt+a is Alt+a", SDL_SCANCODE_A, KMOD_RALT, 'a', 'a', 0x1E, 0x1E00},
      {"right Alt+a without text", SDL_SCANCODE_A, KMOD_RALT, 'a', -1, 0x1E, 0x1E00},
      // No text came: the layout's letter, cased by Shift and Caps Lock.
      {"no text, a", SDL_SCANCODE_A, KMOD_NONE, 'a', -1, 0x1E, 0x1E61},
      {"no text, Shift+a", SDL_SCANCODE_A, KMOD_LSHIFT, 'a', -1, 0x1E, 0x1E41},
      {"no text, Caps Lock a", SDL_SCANCODE_A, KMOD_CAPS, 'a', -1, 0x1E, 0x1E41},
      {"no text, Shift+Caps Lock a", SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, 'a', -1, 0x1E, 0x1E61},
      {"no text, Shift+/", SDL_SCANCODE_SLASH, KMOD_LSHIFT, '/', -1, 0x35, 0x353F},
      // Shift-state keys type nothing; keys the PC lacks are not PC keys.
      {"left Shift", SDL_SCANCODE_LSHIFT, KMOD_NONE, SDLK_LSHIFT, -1, 0x2A, -1},
      {"right Shift", SDL_SCANCODE_RSHIFT, KMOD_NONE, SDLK_RSHIFT, -1, 0x36, -1},
      {"right Ctrl", SDL_SCANCODE_RCTRL, KMOD_NONE, SDLK_RCTRL, -1, 0x1D, -1},
      {"right Alt", SDL_SCANCODE_RALT, KMOD_NONE, SDLK_RALT, -1, 0x38, -1},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, KMOD_NONE, SDLK_CAPSLOCK, -1, 0x3A, -1},
      {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, SDLK_NUMLOCKCLEAR, -1, 0x45, -1},
      {"Windows key", SDL_SCANCODE_LGUI, KMOD_NONE, SDLK_LGUI, -1, 0, -1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t scan_code = front::pc_scan_code(c.code);
    EXPECT_EQ(scan_code, c.scan_code);
    // Stays empty for -1, which key_word takes as no text having come; it must then work from the
    // keycode and modifiers alone.
    std::optional<std::uint8_t> text;
    if (c.text >= 0) text = std::uint8_t(c.text);
    auto word = front::key_word(scan_code, c.mods, c.keycode, text);
    // No word at all differs from a word whose character is zero: Shift+Tab must give 0x0F00, left
    // Shift an empty optional.
    if (c.word < 0) EXPECT_FALSE(word.has_value());
    else EXPECT_EQ(word, std::optional<std::uint16_t>(std::uint16_t(c.word)));
  }
}

// The host's text event, through code page 437: a character the code page
// lacks, as a Cyrillic or Greek letter, gives the US character of the key's
// place, so that x, z and p play and end a pause on every layout.
TEST(WindowKeys, ACharacterOutsideTheCodePageFallsBackToTheKeysUsCharacter) {
  // Here the text is raw UTF-8, as a host's text event carries it, so that the conversion to code
  // page 437 is tested together with the choice of the word.
  struct Case {
    const char* what;
    SDL_Scancode code;
    std::uint16_t mods;
    SDL_Keycode keycode;
    const char* text;
    int word;  // -1 for no key word
  };
  // For "ru x" the bytes D1 87 are U+0447, which code page 437 lacks; the X key's place gives 0x2D
  // and the US 'x' 0x78, hence 0x2D78. Shift and Caps Lock case the substitute letter and cancel
  // each other when both are on. Pi, U+03C0, is in the code page at 0xE3, so it stays itself:
  // 0x19E3.
  const Case cases[] = {
      {"ru x", SDL_SCANCODE_X, KMOD_NONE, 0x447, "\xD1\x87", 0x2D78},
      {"ru z", SDL_SCANCODE_Z, KMOD_NONE, 0x44F, "\xD1\x8F", 0x2C7A},
      {"ru p", SDL_SCANCODE_P, KMOD_NONE, 0x437, "\xD0\xB7", 0x1970},
      {"ru Shift+p", SDL_SCANCODE_P, KMOD_LSHIFT, 0x437, "\xD0\x97", 0x1950},
      {"ru Caps Lock x", SDL_SCANCODE_X, KMOD_CAPS, 0x447, "\xD0\xA7", 0x2D58},
      {"ru Shift+Caps Lock x", SDL_SCANCODE_X, KMOD_LSHIFT | KMOD_CAPS, 0x447, "\xD1\x87", 0x2D78},
      {"ru key with a Latin keycode", SDL_SCANCODE_X, KMOD_NONE, 'x', "\xD1\x87", 0x2D78},
      {"ru period key", SDL_SCANCODE_PERIOD, KMOD_NONE, 0x44E, "\xD1\x8E", 0x342E},
      {"Greek z", SDL_SCANCODE_Z, KMOD_NONE, 0x3B6, "\xCE\xB6", 0x2C7A},
      // A character the code page has is typed as it is, Greek or not.
      {"Greek p: pi", SDL_SCANCODE_P, KMOD_NONE, 0x3C0, "\xCF\x80", 0x19E3},
      {"French e-acute", SDL_SCANCODE_2, KMOD_NONE, 0xE9, "\xC3\xA9", 0x0382},
      // AltGr's own characters stand for themselves: one the PC lacks types nothing.
      {"AltGr+e: euro", SDL_SCANCODE_E, KMOD_RALT, 'e', "\xE2\x82\xAC", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t scan_code = front::pc_scan_code(c.code);
    // A character outside the code page leaves no bytes, so the Cyrillic rows and the euro row all
    // hand over an empty result. The modifiers then decide: right Alt gives no word, the others
    // the US character.
    auto word =
        front::key_word_for_text(scan_code, c.mods, c.keycode, front::cp437_from_utf8(c.text));
    if (c.word < 0) EXPECT_FALSE(word.has_value());
    else EXPECT_EQ(word, std::optional<std::uint16_t>(std::uint16_t(c.word)));
  }
}

// The answer depends on the modifiers as well as the key: keypad 8 types a digit only with Num
// Lock on, and the A key types nothing with Ctrl or left Alt.
TEST(WindowKeys, OnlyTextKeysWaitForTheHostsText) {
  struct Case {
    SDL_Scancode code;
    std::uint16_t mods;
    bool waits;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, KMOD_NONE, true},       {SDL_SCANCODE_A, KMOD_LSHIFT, true},
      {SDL_SCANCODE_A, KMOD_LCTRL, false},     {SDL_SCANCODE_A, KMOD_LALT, false},
      {SDL_SCANCODE_A, KMOD_RALT, true},  // AltGr may type a character
      {SDL_SCANCODE_SPACE, KMOD_NONE, true},   {SDL_SCANCODE_SLASH, KMOD_NONE, true},
      {SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, true},
      {SDL_SCANCODE_KP_PLUS, KMOD_NONE, true}, {SDL_SCANCODE_KP_8, KMOD_NUM, true},
      {SDL_SCANCODE_KP_8, KMOD_NONE, false},   {SDL_SCANCODE_KP_ENTER, KMOD_NONE, false},
      {SDL_SCANCODE_RETURN, KMOD_NONE, false}, {SDL_SCANCODE_F1, KMOD_NONE, false},
      {SDL_SCANCODE_UP, KMOD_NONE, false},     {SDL_SCANCODE_ESCAPE, KMOD_NONE, false},
  };
  // These rows have no name, so a failure prints the scancode and modifiers to find the row by.
  for (const Case& c : cases)
    EXPECT_EQ(front::types_text(c.code, c.mods), c.waits)
        << "scancode " << int(c.code) << ", mods " << c.mods;
}

// The last literal is split into pieces because a hex escape takes in every hex digit after it:
// "\x7Fb" would be read as one escape, not as 0x7F and the letter b.
TEST(WindowKeys, TextBecomesCodePage437) {
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(front::cp437_from_utf8("aZ~ "), (Bytes{'a', 'Z', '~', ' '}));
  // Each two-byte sequence becomes a single byte: C3 A9 is U+00E9, at 0x82 in the code page.
  EXPECT_EQ(front::cp437_from_utf8("\xC3\xA9\xC3\x9F\xC3\x84"), (Bytes{0x82, 0xE1, 0x8E}));  // é ß Ä
  EXPECT_EQ(front::cp437_from_utf8("\xE2\x96\x88"), (Bytes{0xDB}));                      // full block
  // Left out: the euro sign (not in the code page), control characters,
  // a stray continuation byte and a cut sequence.
  EXPECT_EQ(front::cp437_from_utf8("a\xE2\x82\xAC\x01\x7F" "b\x80" "c\xC3"), (Bytes{'a', 'b', 'c'}));
}

}  // namespace

// The browser front's key mapping: KeyboardEvent.code to PC scan codes, the
// key word from KeyboardEvent.key, the keys the page keeps from the browser,
// and code page 437.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "front/browser/keys.hpp"
#include "front/code_page_437.hpp"

namespace {

using front::BrowserModifiers;
using front::KeyText;

// Builds the modifier state from a string of letters: S, C, A, G and M each set one flag, in
// whatever order they stand, and an empty string holds nothing. "CAG" sets three flags at once,
// which is how the tables below write an AltGr that is also reported as Ctrl and Alt.
BrowserModifiers mods(const std::string& held) {
  BrowserModifiers m;
  m.shift = held.find('S') != std::string::npos;
  m.ctrl = held.find('C') != std::string::npos;
  m.alt = held.find('A') != std::string::npos;
  m.alt_graph = held.find('G') != std::string::npos;
  m.meta = held.find('M') != std::string::npos;
  return m;
}
// Takes a Unicode code point, not a code page 437 byte: e acute goes in as 0xE9 and must come out
// as 0x82 in the key word.
KeyText character(char32_t c) { return {KeyText::kCharacter, c}; }
// A key that gives a name instead of a character carries 0, so the expected word follows from the
// scan code: 0x4F with this gives 0x4F00, but with the character '1' it gives 0x4F31.
const KeyText kNamed{KeyText::kNamed, 0};
const KeyText kDead{KeyText::kNothing, 0};

TEST(BrowserKeys, CodesNameThePcKeyAtTheirPlace) {
  // Several codes may share a scan code, as both Control keys share 0x1D, and Home and Numpad7
  // share 0x47. A result of 0 means no PC key, and the match is case-sensitive, so "keya" finds
  // none.
  const std::pair<const char*, std::uint8_t> cases[] = {
      {"KeyA", 0x1E},       {"KeyQ", 0x10},        {"Digit0", 0x0B},      {"Space", 0x39},
      {"ArrowLeft", 0x4B},  {"PageUp", 0x49},      {"Home", 0x47},        {"Escape", 0x01},
      {"ControlLeft", 0x1D}, {"ControlRight", 0x1D}, {"AltRight", 0x38},  {"ShiftRight", 0x36},
      {"NumpadEnter", 0x1C}, {"NumpadDivide", 0x35}, {"Numpad7", 0x47},   {"IntlBackslash", 0x56},
      {"F11", 0x57},        {"F12", 0x58},
      // Keys the PC keyboard lacks.
      {"MetaLeft", 0},      {"Pause", 0},          {"AudioVolumeUp", 0}, {"", 0}, {"keya", 0}};
  for (const auto& [code, scan] : cases) EXPECT_EQ(front::pc_scan_code_for(code), scan) << code;
}

// The page numbers the keys by their line in this table: each code once.
TEST(BrowserKeys, TheTableNamesEachKeyOnce) {
  // insert() reports false in its second member when the code is already in the set, which is how
  // a repeated table entry shows.
  std::set<std::string> codes;
  for (const auto& key : front::browser_keys()) {
    EXPECT_TRUE(codes.insert(key.code).second) << key.code;
    EXPECT_NE(key.scan_code, 0) << key.code;
  }
  // Without a lower bound an empty table would pass, since the loop above would check nothing.
  EXPECT_GE(codes.size(), 100u);
}

// A key word holds the scan code in its high byte and the character in its low byte: 0x1E61 is
// scan code 0x1E with 'a' (0x61). Ctrl turns the letter into its control code, so 'a' and 'A' both
// give 0x01, and Alt leaves the low byte 0, as in 0x1900. With AltGr the typed character stands
// even if Ctrl and Alt are set too.
TEST(BrowserKeys, KeyWords) {
  struct Case {
    const char* what;
    std::uint8_t scan;
    KeyText text;
    const char* held;
    // Empty means that the key types no word at all, which differs from a word whose low byte is
    // 0.
    std::optional<std::uint16_t> word;
  };
  const Case cases[] = {
      {"a", 0x1E, character('a'), "", 0x1E61},
      {"Shift+a", 0x1E, character('A'), "S", 0x1E41},
      {"the A of an AZERTY layout, at Q's place", 0x10, character('a'), "", 0x1061},
      {"Ctrl+a", 0x1E, character('a'), "C", 0x1E01},
      {"Ctrl+Shift+a", 0x1E, character('A'), "CS", 0x1E01},
      {"Ctrl+1: the BIOS ignores it", 0x02, character('1'), "C", std::nullopt},
      {"Alt+P", 0x19, character('p'), "A", 0x1900},
      {"AltGr+Q typing @", 0x10, character('@'), "G", 0x1040},
      {"AltGr reported as Ctrl+Alt too", 0x10, character('@'), "CAG", 0x1040},
      {"Left", 0x4B, kNamed, "", 0x4B00},
      {"Enter", 0x1C, kNamed, "", 0x1C0D},
      {"Esc", 0x01, kNamed, "", 0x011B},
      {"Backspace", 0x0E, kNamed, "", 0x0E08},
      {"Shift+Tab", 0x0F, kNamed, "S", 0x0F00},
      {"keypad 1 with Num Lock", 0x4F, character('1'), "", 0x4F31},
      {"keypad End", 0x4F, kNamed, "", 0x4F00},
      {"e acute, in code page 437", 0x12, character(0xE9), "", 0x1282},
      {"the euro sign, not in code page 437", 0x12, character(0x20AC), "", std::nullopt},
      {"a dead key", 0x1A, kDead, "", std::nullopt},
      {"Shift alone", 0x2A, kNamed, "S", std::nullopt},
      {"no PC key", 0, character('a'), "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front::browser_key_word(c.scan, c.text, mods(c.held)), c.word) << c.what;
}

// Having a PC scan code is not enough to be kept: Tab and F1 have one but stay with the browser,
// as do the Ctrl and Meta chords listed.
TEST(BrowserKeys, ThePageKeepsOnlyTheProgramsKeysFromTheBrowser) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"ArrowDown", "", true},      {"ArrowUp", "S", true},      {"Space", "", true},
      {"PageUp", "", true},         {"KeyX", "", true},          {"Enter", "", true},
      {"Escape", "", true},         {"Backspace", "", true},     {"KeyP", "A", true},
      {"KeyQ", "G", true},          {"KeyQ", "CAG", true},
      {"F5", "", false},            {"F11", "", false},          {"F12", "", false},
      {"F1", "", false},            {"Tab", "", false},          {"KeyR", "C", false},
      {"KeyW", "C", false},         {"KeyA", "M", false},        {"ArrowLeft", "A", false},
      {"KeyF", "A", false},         {"ShiftLeft", "S", false},   {"AltLeft", "A", false},
      {"MetaLeft", "M", false},
  };
  // Alt+P is kept because P is in this list, while Alt+F and Alt+ArrowLeft are not in it and go to
  // the browser.
  const std::vector<std::uint8_t> alt_keys = front::keys_typing("p");  // a program's Alt+P
  for (const auto& [code, held, kept] : cases)
    EXPECT_EQ(front::program_takes_key(front::pc_scan_code_for(code), mods(held), alt_keys), kept)
        << code << " with " << held;
}

TEST(CodePage437, UnicodeToThePcsCharacters) {
  // Control characters such as newline and 0x7F have no counterpart here, and neither has a code
  // point beyond 16 bits such as 0x1F600. The no-break space, 0x00A0, maps to 255, the top of the
  // byte's range.
  const std::pair<char32_t, std::optional<std::uint8_t>> cases[] = {
      {U'A', 65},        {U' ', 32},       {U'~', 126},     {0x7F, std::nullopt},
      {U'\n', std::nullopt}, {0x00C7, 128}, {0x00E9, 130},  {0x00A0, 255},
      {0x2592, 177},     {0x03C0, 227},    {0x00A4, std::nullopt}, {0x20AC, std::nullopt},
      {0x1F600, std::nullopt}};
  for (const auto& [code_point, expected] : cases)
    EXPECT_EQ(front::cp437_of(code_point), expected) << std::hex << std::uint32_t(code_point);
}

}  // namespace

/*
 * Turns the text of an input script into a list of steps, or into an error that carries a line
 * number and a reason. parse_script reads line by line and splits a command into words; key names
 * go to parse_key_name, which relies on the BIOS translation to decide whether a key can be typed
 * at all. Time is not a step of its own: waits add up and are stored with the step that follows
 * them. Nothing is executed here, and parsing keeps no state between calls.
 */
#include "pc/script.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>
#include <strings.h>

#include "pc/scancodes.hpp"
#include "pc/timer.hpp"

namespace pc {

namespace {

struct NamedKey {
  const char* name;
  std::uint8_t scan_code;
};
// Matched without regard to case. One-character names never get here: parse_key_name takes those
// as typed characters.
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"Enter", scan::kEnter}, {"Esc", scan::kEsc},     {"Space", scan::kSpace},
    {"Backspace", scan::kBackspace}, {"Tab", scan::kTab}, {"Up", scan::kUp},
    {"Down", scan::kDown},   {"Left", scan::kLeft},   {"Right", scan::kRight},
    {"Home", scan::kHome},   {"End", scan::kEnd},     {"PgUp", scan::kPgUp},
    {"PgDn", scan::kPgDn},   {"Ins", scan::kIns},     {"Del", scan::kDel},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},
    {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"F11", scan::kF11}, {"F12", scan::kF12},
}};

bool starts_with_ci(const std::string& s, const char* prefix) {
  return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The whole string must be the number: "12x", "+5" and an empty string give nothing, as does a
// value out of range. A leading minus is accepted, which mouse motion needs.
std::optional<long long> parse_int(const std::string& s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Digits must come first and a unit must follow, so "500", "ms" and "-5ms" are all refused. The
// number is therefore never negative when it is cast to unsigned.
std::optional<std::uint64_t> parse_duration(const std::string& s) {
  auto split = s.find_first_not_of("0123456789");
  if (split == 0 || split == std::string::npos) return std::nullopt;
  auto n = parse_int(s.substr(0, split));
  std::string unit = s.substr(split);
  if (!n) return std::nullopt;
  std::uint64_t v = std::uint64_t(*n);
  if (unit == "ms") return v * 1'000'000;
  if (unit == "s") return v * 1'000'000'000;
  // A tick is 65536 periods of the timer's input clock. Dividing last rounds the whole count down
  // once, not each tick.
  if (unit == "ticks" || unit == "tick")
    return v * 65536ull * 1'000'000'000ull / kPitInputHz;
  return std::nullopt;
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::optional<ScriptKey> parse_key_name(const std::string& full_name) {
  std::string name = full_name;
  bool shift = false, ctrl = false, alt = false;
  for (;;) {
    // The size tests leave at least one character after a prefix: "Ctrl++" becomes Ctrl with the
    // key "+", while a bare "Shift+" stays whole and matches no key. Prefixes may come in any
    // order.
    if (name.size() > 6 && starts_with_ci(name, "Shift+")) shift = true, name.erase(0, 6);
    else if (name.size() > 5 && starts_with_ci(name, "Ctrl+")) ctrl = true, name.erase(0, 5);
    else if (name.size() > 4 && starts_with_ci(name, "Alt+")) alt = true, name.erase(0, 4);
    else break;
  }
  std::optional<std::uint8_t> scan_code;
  if (name.size() == 1) {
    auto typed = key_for_character(name[0]);
    if (!typed) return std::nullopt;
    scan_code = typed->scan_code;
    // A capital letter or a shifted sign is typed with Shift; with Ctrl or
    // Alt the letter's case does not matter (Alt+P is Alt+p).
    if (typed->modifier == Modifier::kShift &&
        !(std::isalpha(static_cast<unsigned char>(name[0])) && (ctrl || alt)))
      shift = true;
  } else {
    for (const auto& k : kNamedKeys)
      if (strcasecmp(k.name, name.c_str()) == 0) scan_code = k.scan_code;
  }
  if (!scan_code) return std::nullopt;
  // The BIOS table has one column per modifier, so Alt wins over Ctrl and Ctrl over Shift. With
  // Ctrl+Shift+Left the word comes from the Ctrl column, yet both modifiers are listed as held
  // below.
  Modifier m = alt ? Modifier::kAlt : ctrl ? Modifier::kCtrl : shift ? Modifier::kShift
                                                                     : Modifier::kNone;
  // A combination the BIOS ignores is refused here, and parse_script reports it as an unknown key.
  auto word = bios_key_word(*scan_code, m);
  if (!word) return std::nullopt;
  ScriptKey key{*scan_code, *word, {}};
  if (shift) key.modifiers.push_back(scan::kLeftShift);
  if (ctrl) key.modifiers.push_back(scan::kCtrl);
  if (alt) key.modifiers.push_back(scan::kAlt);
  return key;
}

std::variant<Script, ScriptError> parse_script(const std::string& text) {
  Script script;
  std::uint64_t wait = 0;
  std::istringstream in(text);
  std::string raw;
  int line_number = 0;
  // Clearing the wait gives it to one step only: after "wait 1s" and "wait 500ms", the next step
  // carries 1,500,000,000 ns and the one after it 0.
  auto add = [&](ScriptAction action) {
    script.steps.push_back({wait, std::move(action), line_number});
    wait = 0;
  };
  while (std::getline(in, raw)) {
    ++line_number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = raw;
    // `type` takes the rest of the line as it stands, `#` included.
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    // This must come before the comment is cut and the words are split, or signs and spaces in the
    // text would be lost. Each character becomes a key step of its own.
    if (line.rfind("type ", 0) == 0) {
      for (char c : line.substr(5)) {
        auto key = parse_key_name(std::string(1, c));
        if (!key) return ScriptError{line_number, std::string("cannot type the character '") + c + "'"};
        add(step::Key{*key});
      }
      continue;
    }
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto w = words_of(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) { return ScriptError{line_number, why}; };
    const std::string& verb = w[0];
    if (verb == "wait") {
      if (w.size() != 2) return fail("wait takes one duration, such as 500ms, 2s or 3ticks");
      auto d = parse_duration(w[1]);
      if (!d) return fail("bad duration '" + w[1] + "' (use 500ms, 2s or 3ticks)");
      wait += *d;
    } else if (verb == "key" || verb == "press" || verb == "release") {
      if (w.size() != 2) return fail(verb + " takes one key name");
      auto key = parse_key_name(w[1]);
      if (!key) return fail("unknown key '" + w[1] + "'");
      if (verb == "key") add(step::Key{*key});
      else if (verb == "press") add(step::Press{*key});
      else add(step::Release{*key});
    } else if (verb == "mouse") {
      if (w.size() == 4 && (w[1] == "move" || w[1] == "at")) {
        auto a = parse_int(w[2]), b = parse_int(w[3]);
        if (!a || !b) return fail("mouse " + w[1] + " takes two whole numbers");
        if (w[1] == "move") add(step::MouseMove{int(*a), int(*b)});
        else add(step::MouseAt{int(*a), int(*b)});
      } else if (w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
        // The bits are those of the mouse driver's button mask; 0 marks an unknown button name.
        std::uint16_t mask = w[2] == "left" ? 1 : w[2] == "right" ? 2 : w[2] == "middle" ? 4 : 0;
        if (!mask) return fail("mouse " + w[1] + " takes left, right or middle");
        add(step::MouseButton{mask, w[1] == "down"});
      } else {
        return fail("mouse takes: move DX DY, at X Y, down BUTTON, up BUTTON");
      }
    } else if (verb == "snap") {
      if (w.size() != 2) return fail("snap takes one name");
      add(step::Snap{w[1]});
    } else if (verb == "end") {
      if (w.size() != 1) return fail("end takes nothing");
      add(step::End{});
    } else {
      return fail("unknown command '" + verb + "'");
    }
  }
  // Waits after the last step have no step to carry them, so they are kept separately.
  script.trailing_wait_ns = wait;
  return script;
}

}  // namespace pc

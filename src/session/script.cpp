/*
 * Turns the text of a script into a list of timed steps and turns steps, waits and power-on
 * settings back into lines the same parser reads. parse_script goes through the text line by line,
 * offers each command first to the power-on parser, then to the parser of recorded inputs, and
 * handles the remaining verbs itself. Waits are summed and handed to the next action, and what is
 * left over becomes the trailing wait. The first line that is wrong ends the parse with its number
 * and a message. Power-on lines are accepted only until the first wait or event, so whoever writes
 * a script must put them first.
 */
#include "session/script.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <strings.h>

#include "pc/scancodes.hpp"
#include "pc/timer.hpp"

namespace session {

namespace scan = pc::scan;

namespace {

struct NamedKey {
  const char* name;
  std::uint8_t scan_code;
};
// The declared size must match the number of entries: an entry left over would have a null name,
// which the comparisons in parse_key_name would then read. The spelling here is also the one
// key_name hands out for comments, though names are matched without regard to case.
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

// Succeeds only when the whole string is one number. A minus sign is taken, but a plus sign,
// blanks, trailing characters, an empty string or a value too large for long long give nothing.
std::optional<long long> parse_int(const std::string& s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// A whole number in [min, max], or nothing.
std::optional<int> parse_in_range(const std::string& s, int min, int max) {
  auto v = parse_int(s);
  if (!v || *v < min || *v > max) return std::nullopt;
  return int(*v);
}

// The units of a wait: a count of them is count x ns_numerator /
// ns_denominator nanoseconds, truncated.
struct WaitUnit {
  const char* name;
  std::uint64_t ns_numerator, ns_denominator;
};
// A tick is 65536 periods of the timer's input clock, seldom a whole number of nanoseconds.
// Keeping it as a fraction lets parse_duration multiply by the count before dividing, so 3ticks
// loses less than 1 ns in total instead of a fraction for each tick.
constexpr WaitUnit kWaitUnits[] = {
    {"ns", 1, 1},
    {"us", 1'000, 1},
    {"ms", 1'000'000, 1},
    {"s", 1'000'000'000, 1},
    {"ticks", 65536ull * 1'000'000'000ull, pc::kPitInputHz},
    {"tick", 65536ull * 1'000'000'000ull, pc::kPitInputHz},
};

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// The two ways a duration can fail are kept apart so that callers can word the message: not a
// duration at all, or one beyond the limit.
enum class Duration { kBad, kTooLong };

// A wait as a count and a unit, in nanoseconds; kTooLong when it is longer
// than kMaxWaitNs, however large the count (the arithmetic cannot overflow).
std::variant<std::uint64_t, Duration> parse_duration(const std::string& s) {
  // Parts the digits from the unit: 500ms splits at 3 into 500 and ms. A string without digits in
  // front or without a unit is bad, and so is 1.5s, whose unit would be ".5s".
  auto split = s.find_first_not_of("0123456789");
  if (split == 0 || split == std::string::npos) return Duration::kBad;
  const std::string unit = s.substr(split);
  const WaitUnit* found = nullptr;
  // Units must match exactly, lower case included. The unit is checked before the count is read,
  // so a huge count with an unknown unit is reported as bad, not as too long.
  for (const WaitUnit& u : kWaitUnits)
    if (unit == u.name) found = &u;
  if (!found) return Duration::kBad;
  std::uint64_t count = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + split, count);
  // A count that does not fit 64 bits is too long in the smallest unit already, since 2^64 ns is
  // more than 500 years.
  if (ec == std::errc::result_out_of_range) return Duration::kTooLong;
  if (ec != std::errc{} || p != s.data() + split) return Duration::kBad;
  // 2^64 x 2^47 stays far inside 128 bits.
  const unsigned __int128 ns =
      (unsigned __int128)count * found->ns_numerator / found->ns_denominator;
  if (ns > kMaxWaitNs) return Duration::kTooLong;
  return std::uint64_t(ns);
}

// `text` as it can be shown in a message: control bytes and every byte
// beyond ASCII (a byte-order mark, UTF-8, code page 437) as \xNN.
std::string shown(const std::string& text) {
  std::string out;
  // The loop must see unsigned bytes. As a signed char, E9 would be negative and widen to FFFFFFE9
  // in snprintf, and the buffer, made for four characters and the terminator, would cut it to
  // \xFF.
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Splits at whitespace and has no quoting, so an argument cannot contain a blank, and runs of
// blanks are lost. rest_of can therefore only put single spaces back.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The words after the first, parted by one space.
std::string rest_of(const std::vector<std::string>& w) {
  std::string text;
  for (std::size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
  return text;
}

// True for an empty text too; the callers test for that separately.
bool printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

// Bytes as pairs of hex digits, or nothing.
std::optional<std::string> parse_hex_bytes(const std::string& s) {
  // An empty string passes and gives no bytes, which is how a file line without hex makes an empty
  // file.
  if (s.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned v = 0;
    // Each pair must be used up in full: in "4G" the conversion stops after the 4, so the pair is
    // refused instead of being read as 4.
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
    if (ec != std::errc{} || p != s.data() + i + 2) return std::nullopt;
    bytes += char(v);
  }
  return bytes;
}

// A number in hexadecimal, 1 to 4 digits, at most `max`.
std::optional<std::uint16_t> parse_hex(const std::string& s, unsigned max) {
  unsigned v = 0;
  // Four digits at most keep the value within 16 bits before the cast. A 0x prefix is refused,
  // because the conversion stops at the x.
  if (s.empty() || s.size() > 4) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc{} || p != s.data() + s.size() || v > max) return std::nullopt;
  return std::uint16_t(v);
}

// The power-on lines: `time EPOCH` and `mouse none`. Nothing when `w` is not
// one; else what is wrong with it, or an empty message when it was taken.
std::optional<std::string> parse_power_on_line(const std::vector<std::string>& w,
                                               Script& script) {
  if (w[0] == "time") {
    if (w.size() != 2) return "time takes one number, the seconds since 1970";
    auto epoch = parse_int(w[1]);
    if (!epoch)
      return "bad time '" + shown(w[1]) + "' (seconds since 1970, " +
             std::to_string(kEarliestEpochSeconds) + " to " +
             std::to_string(kLatestEpochSeconds) + ")";
    if (script.epoch_seconds) return "the time is given twice";
    script.epoch_seconds = *epoch;
    return "";
  }
  // Matches this exact form only. Other mouse lines are events and must fall through to the later
  // parsers, so they yield nothing here rather than an error.
  if (w[0] == "mouse" && w.size() == 2 && w[1] == "none") {
    script.mouse_present = false;
    return "";
  }
  if (w[0] == "version" || w[0] == "costs") {
    // Both notes follow the same rules, so the reference picks the field and the code below serves
    // either. Blanks inside the text have been reduced to single spaces by the split into words.
    std::optional<std::string>& field = w[0] == "version" ? script.version : script.costs;
    const std::string text = rest_of(w);
    if (text.empty() || text.size() > kMaxNoteLength || !printable(text))
      return w[0] + " takes a text of up to " + std::to_string(kMaxNoteLength) +
             " printable characters";
    if (field) return "the " + w[0] + " is given twice";
    field = text;
    return "";
  }
  if (w[0] == "file") {
    if (w.size() < 2 || w.size() > 3 || !is_plain_file_name(w[1]))
      return "file takes a plain file name and its bytes in hex";
    auto bytes = parse_hex_bytes(w.size() == 3 ? w[2] : "");
    if (!bytes) return "bad bytes '" + shown(w[2]) + "' (two hex digits a byte)";
    // The limit covers the new bytes plus those of the files read so far, and is tested before
    // anything is stored.
    std::size_t carried = bytes->size();
    for (const CarriedFile& f : script.files) carried += f.bytes.size();
    if (carried > kMaxCarriedFileBytes)
      return "the files of the script hold more than " + std::to_string(kMaxCarriedFileBytes) +
             " bytes";
    // A file too long for one line is spread over several, and its bytes are appended in the order
    // read. Only the file added last can grow: lines for A, A, B are accepted, but A, B, A are
    // refused at the third.
    auto same = std::find_if(script.files.begin(), script.files.end(),
                             [&](const CarriedFile& f) { return f.name == w[1]; });
    if (same == script.files.end()) script.files.push_back({w[1], std::move(*bytes)});
    else if (same + 1 == script.files.end()) same->bytes += *bytes;
    else return "the lines of the file " + shown(w[1]) + " are parted by another file's";
    return "";
  }
  return std::nullopt;
}

// The rate of `t` as a script writes it: its repeats a second to a tenth,
// without a trailing ".0" (10.9, 30).
std::string rate_text(const pc::Typematic& t) {
  const int tenths = t.tenths_per_second();
  return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

// `typematic DELAY RATE`: the keyboard's delay (250ms, 500ms, 750ms, 1s or
// 1000ms) and its rate, one of the PC's steps a second (10.9, 30, 2.0);
// else what is wrong with the line.
std::variant<pc::Typematic, std::string> parse_typematic(const std::vector<std::string>& w) {
  // The rates are listed from the machine's own table, so the message names the values that are
  // accepted.
  std::string rates;
  for (int rate = 0; rate < pc::kTypematicRates; ++rate)
    rates += (rate ? ", " : "") + rate_text(pc::Typematic{std::uint8_t(rate), 0});
  const std::string usage = "typematic takes the delay (250ms, 500ms, 750ms or 1000ms) and the "
                            "repeats a second, one of the PC's steps: " + rates;
  if (w.size() != 3) return usage;
  std::optional<std::uint8_t> delay;
  auto d = parse_duration(w[1]);
  // Only whole milliseconds up to 1000 go on to the lookup, which also makes the narrowing to int
  // harmless. The unit is free: 250000us counts as 250ms, while 250500us leaves the delay unset
  // and is reported below.
  if (const auto* ns = std::get_if<std::uint64_t>(&d); ns && *ns % 1'000'000 == 0 &&
                                                       *ns / 1'000'000 <= 1000)
    delay = pc::typematic_delay_for_ms(int(*ns / 1'000'000));
  // Whole repeats, or with one decimal: 30, 10.9, 2.0.
  std::optional<std::uint8_t> rate;
  const std::string& r = w[2];
  const auto point = r.find('.');
  const std::string whole = r.substr(0, point);
  const std::string tenth = point == std::string::npos ? "0" : r.substr(point + 1);
  auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  // The rate is put together in tenths without floating point: 10.9 gives 10 * 10 + 9 = 109, and
  // 30, with no point, gets the tenth 0 and gives 300. ".9" and "30." are refused because one side
  // is empty. The limit of two digits keeps stoi from overflowing.
  if (digits(whole) && whole.size() <= 2 && digits(tenth) && tenth.size() == 1)
    rate = pc::typematic_rate_for_tenths(std::stoi(whole) * 10 + (tenth[0] - '0'));
  if (!delay) return "bad typematic delay '" + shown(w[1]) + "': " + usage;
  if (!rate) return "bad typematic rate '" + shown(w[2]) + "': " + usage;
  return pc::Typematic{*rate, *delay};
}

using Parsed = std::variant<ScriptAction, std::string>;  // a step, or what is wrong

// The lines a recording writes, the PC's inputs as they came (keydown, keyup,
// keyword, shiftstate, mouse point, mouse buttons, jump). Nothing when `w` is
// not one of them.
std::optional<Parsed> parse_recorded_line(const std::vector<std::string>& w) {
  // There are three outcomes: nothing when the line belongs to another parser, a step, or a
  // message. Once a verb is recognised, a mistake in its arguments has to return a message, or
  // parse_script would go on and report something less exact.
  const std::string& verb = w[0];
  if (verb == "keydown") {
    if (w.size() != 2 && w.size() != 3) return "keydown takes a scan code and a key word, in hex";
    // Seven bits and not zero: on a PC keyboard the top bit of a scan code marks the release,
    // which has its own line here, keyup.
    auto scan_code = parse_hex(w[1], 0x7F);
    if (!scan_code || *scan_code == 0)
      return "bad scan code '" + shown(w[1]) + "' (hex, 01 to 7F)";
    if (w.size() == 2) return step::KeyDown{std::uint8_t(*scan_code), std::nullopt};
    auto word = parse_hex(w[2], 0xFFFF);
    if (!word) return "bad key word '" + shown(w[2]) + "' (hex, 0000 to FFFF)";
    return step::KeyDown{std::uint8_t(*scan_code), *word};
  }
  if (verb == "keyup") {
    if (w.size() != 2) return "keyup takes a scan code, in hex";
    auto scan_code = parse_hex(w[1], 0x7F);
    if (!scan_code || *scan_code == 0)
      return "bad scan code '" + shown(w[1]) + "' (hex, 01 to 7F)";
    return step::KeyUp{std::uint8_t(*scan_code)};
  }
  if (verb == "keyword") {
    // A wrong number of words and a bad value are folded into one empty result, so a single
    // message covers both. The shiftstate and mouse lines below do the same.
    auto word = w.size() == 2 ? parse_hex(w[1], 0xFFFF) : std::nullopt;
    if (!word) return "keyword takes a key word, in hex (0000 to FFFF)";
    return step::KeyWord{*word};
  }
  if (verb == "shiftstate") {
    auto state = w.size() == 2 ? parse_hex(w[1], 0xFF) : std::nullopt;
    if (!state) return "shiftstate takes the shift-state byte, in hex (00 to FF)";
    return step::ShiftState{std::uint8_t(*state)};
  }
  if (verb == "jump") {
    if (w.size() != 2) return "jump takes one duration, such as 20ms or 1500us";
    auto d = parse_duration(w[1]);
    if (const auto* problem = std::get_if<Duration>(&d))
      return *problem == Duration::kBad
                 ? "bad duration '" + shown(w[1]) + "' (use 20ms, 1500us or 250ns)"
                 : "'" + shown(w[1]) + "' is longer than a day";
    return step::Jump{std::get<std::uint64_t>(d)};
  }
  // The match rests on the second word alone, so that "mouse point" with missing numbers gets its
  // own message. The forms move, at, down and up are left to parse_script.
  if (verb == "mouse" && w.size() >= 2 && w[1] == "point") {
    auto x = w.size() == 4 ? parse_in_range(w[2], 0, 639) : std::nullopt;
    auto y = w.size() == 4 ? parse_in_range(w[3], 0, 199) : std::nullopt;
    if (!x || !y) return "mouse point takes X 0 to 639 and Y 0 to 199, the driver's units";
    return step::MousePoint{*x, *y};
  }
  if (verb == "mouse" && w.size() >= 2 && w[1] == "buttons") {
    auto mask = w.size() == 3 ? parse_in_range(w[2], 0, 7) : std::nullopt;
    if (!mask) return "mouse buttons takes the buttons held, 0 to 7 (1 left, 2 right, 4 middle)";
    return step::MouseButtons{std::uint16_t(*mask)};
  }
  return std::nullopt;
}

}  // namespace

// Strips the modifier prefixes, finds the scan code from a single character or the table of names,
// then asks for the key word the BIOS gives for it. Nothing is returned when the name is unknown
// or the combination has no key word, so callers report both alike.
std::optional<ScriptKey> parse_key_name(const std::string& full_name) {
  std::string name = full_name;
  bool shift = false, ctrl = false, alt = false;
  // Prefixes may come in any order. The length tests demand at least one character after the plus,
  // so "Ctrl++" becomes Ctrl with the key +, while a bare "Ctrl+" is not stripped and ends as an
  // unknown name.
  for (;;) {
    if (name.size() > 6 && starts_with_ci(name, "Shift+")) shift = true, name.erase(0, 6);
    else if (name.size() > 5 && starts_with_ci(name, "Ctrl+")) ctrl = true, name.erase(0, 5);
    else if (name.size() > 4 && starts_with_ci(name, "Alt+")) alt = true, name.erase(0, 4);
    else break;
  }
  std::optional<std::uint8_t> scan_code;
  if (name.size() == 1) {
    auto typed = pc::key_for_character(name[0]);
    if (!typed) return std::nullopt;
    scan_code = typed->scan_code;
    // A capital letter or a shifted sign is typed with Shift; with Ctrl or
    // Alt the letter's case does not matter (Alt+P is Alt+p).
    if (typed->modifier == pc::Modifier::kShift &&
        !(std::isalpha(static_cast<unsigned char>(name[0])) && (ctrl || alt)))
      shift = true;
  } else {
    for (const auto& k : kNamedKeys)
      if (strcasecmp(k.name, name.c_str()) == 0) scan_code = k.scan_code;
  }
  if (!scan_code) return std::nullopt;
  // One modifier decides the key word, Alt before Ctrl before Shift, but the step still lists each
  // one that is held. For Ctrl+Alt+Del the word is looked up with Alt, and both Ctrl and Alt go
  // into the modifiers, always in the order Shift, Ctrl, Alt.
  pc::Modifier m = alt     ? pc::Modifier::kAlt
                   : ctrl  ? pc::Modifier::kCtrl
                   : shift ? pc::Modifier::kShift
                           : pc::Modifier::kNone;
  auto word = pc::bios_key_word(*scan_code, m);
  if (!word) return std::nullopt;
  ScriptKey key{*scan_code, *word, {}};
  if (shift) key.modifiers.push_back(scan::kLeftShift);
  if (ctrl) key.modifiers.push_back(scan::kCtrl);
  if (alt) key.modifiers.push_back(scan::kAlt);
  return key;
}

// Both kinds of slash are refused on whatever host this runs. Bytes above 7F pass, which needs the
// unsigned loop variable: as negative values they would count as control characters.
bool is_plain_file_name(const std::string& name) {
  if (name.empty() || name.size() > kMaxSnapshotNameLength) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

// Returns null for a key not in the table, such as a letter or Shift, so the caller has to test
// the result.
const char* key_name(std::uint8_t scan_code) {
  for (const auto& k : kNamedKeys)
    if (k.scan_code == scan_code) return k.name;
  return nullptr;
}

std::variant<Script, ScriptError> parse_script(const std::string& text) {
  Script script;
  std::uint64_t wait = 0;        // the waits since the last action
  std::uint64_t total_time = 0;  // all the waits and jumps so far
  std::istringstream in(text);
  std::string raw;
  int line_number = 0;
  bool started = false;  // a wait or an event has come: no more power-on lines
  // Hands the waits gathered so far to this action and starts again from zero. After "wait 1s",
  // "wait 500ms" and "key Enter", the Enter step waits 1500 ms, and an action right behind it
  // waits 0.
  auto add = [&](ScriptAction action) {
    script.steps.push_back({wait, std::move(action), line_number});
    wait = 0;
  };
  // Tested before any line is parsed. The line reported is the one that holds the first byte
  // beyond the limit: the line breaks before that byte, plus one.
  if (text.size() > kMaxScriptBytes) {
    const auto lines_before = std::count(text.begin(), text.begin() + kMaxScriptBytes, '\n');
    return ScriptError{int(lines_before) + 1, "the script is longer than " +
                                                   std::to_string(kMaxScriptBytes) + " bytes"};
  }
  // A byte-order mark, as some editors start a UTF-8 file with, is no part
  // of the first line.
  if (text.rfind(kByteOrderMark, 0) == 0) in.seekg(std::streamoff(std::strlen(kByteOrderMark)));
  while (std::getline(in, raw)) {
    ++line_number;
    // getline leaves the carriage return of a CRLF ending in place; kept, it would be typed as
    // part of a `type` line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.size() > kMaxLineLength)
      return ScriptError{line_number, "the line is longer than " +
                                          std::to_string(kMaxLineLength) + " characters"};
    std::string line = raw;
    // `type` takes the rest of the line as it stands, `#` included.
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    if (line.rfind("type ", 0) == 0) {
      started = true;
      // Each byte becomes a key step of its own, trailing blanks included. The first takes the
      // pending wait and the rest follow with a wait of zero.
      for (char c : line.substr(5)) {
        auto key = parse_key_name(std::string(1, c));
        if (!key)
          return ScriptError{line_number,
                             "cannot type the character '" + shown(std::string(1, c)) + "'"};
        add(step::Key{*key});
      }
      continue;
    }
    // Comments go before the split into words, so a # cannot be part of a name or note. This also
    // drops the remarks that script_line adds to its lines.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto w = words_of(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) { return ScriptError{line_number, why}; };
    // Handled ahead of the other power-on lines because it alone is also valid later, as a step.
    if (w[0] == "typematic") {
      auto typematic = parse_typematic(w);
      if (auto* why = std::get_if<std::string>(&typematic)) return fail(*why);
      // Before every event it sets the keyboard up at power-on; later on
      // it is set anew at that moment, as the player's settings set it.
      if (started) {
        add(step::Typematic{std::get<pc::Typematic>(typematic)});
        continue;
      }
      if (script.typematic) return fail("the typematic setting is given twice at power-on");
      script.typematic = std::get<pc::Typematic>(typematic);
      script.power_on_end_line = line_number;
      continue;
    }
    if (auto power_on = parse_power_on_line(w, script)) {
      // The wrong place is reported ahead of any mistake within the line. The parser may already
      // have changed the script by now, but a failure returns no script, so the change is lost
      // with it.
      if (started)
        return fail(w[0] + " sets up the PC at power-on: it comes before every event");
      if (!power_on->empty()) return fail(*power_on);
      script.power_on_end_line = line_number;
      continue;
    }
    started = true;
    if (auto recorded = parse_recorded_line(w)) {
      if (auto* why = std::get_if<std::string>(&*recorded)) return fail(*why);
      // A jump counts towards the total time but not towards the pending wait, since it is an
      // action itself. The sum cannot overflow: a year and a day in nanoseconds is far below 2^64.
      if (const auto* jump = std::get_if<step::Jump>(&std::get<ScriptAction>(*recorded))) {
        if (total_time + jump->ns > kMaxScriptTimeNs)
          return fail("the waits and jumps of the script add up to more than a year");
        total_time += jump->ns;
      }
      add(std::get<ScriptAction>(std::move(*recorded)));
      continue;
    }
    const std::string& verb = w[0];
    if (verb == "wait") {
      if (w.size() != 2) return fail("wait takes one duration, such as 500ms, 2s or 3ticks");
      auto d = parse_duration(w[1]);
      if (const auto* problem = std::get_if<Duration>(&d))
        return fail(*problem == Duration::kBad
                        ? "bad duration '" + shown(w[1]) + "' (use 500ms, 2s or 3ticks)"
                        : "'" + shown(w[1]) + "' is longer than a day");
      const std::uint64_t ns = std::get<std::uint64_t>(d);
      // Two limits apply: one for the waits since the last action, which any step resets, and one
      // for the whole script. Both are tested before either sum changes.
      if (wait + ns > kMaxWaitNs)
        return fail("the waits since the last action add up to more than a day");
      if (total_time + ns > kMaxScriptTimeNs)
        return fail("the waits and jumps of the script add up to more than a year");
      wait += ns;
      total_time += ns;
    } else if (verb == "key" || verb == "press" || verb == "release") {
      if (w.size() != 2) return fail(verb + " takes one key name");
      auto key = parse_key_name(w[1]);
      if (!key) return fail("unknown key '" + shown(w[1]) + "'");
      if (verb == "key") add(step::Key{*key});
      else if (verb == "press") add(step::Press{*key});
      else add(step::Release{*key});
    } else if (verb == "mouse") {
      if (w.size() == 4 && w[1] == "move") {
        auto dx = parse_in_range(w[2], kMinMickeys, kMaxMickeys);
        auto dy = parse_in_range(w[3], kMinMickeys, kMaxMickeys);
        if (!dx || !dy)
          return fail("mouse move takes two whole numbers from " + std::to_string(kMinMickeys) +
                      " to " + std::to_string(kMaxMickeys));
        add(step::MouseMove{*dx, *dy});
      } else if (w.size() == 4 && w[1] == "at") {
        auto x = parse_in_range(w[2], kMinMouseX, kMaxMouseX);
        auto y = parse_in_range(w[3], kMinMouseY, kMaxMouseY);
        if (!x || !y)
          return fail("mouse at takes X from " + std::to_string(kMinMouseX) + " to " +
                      std::to_string(kMaxMouseX) + " and Y from " + std::to_string(kMinMouseY) +
                      " to " + std::to_string(kMaxMouseY));
        add(step::MouseAt{*x, *y});
      } else if (w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
        // The bits are those of `mouse buttons`: 1, 2 and 4. Zero stands for an unknown name.
        std::uint16_t mask = w[2] == "left" ? 1 : w[2] == "right" ? 2 : w[2] == "middle" ? 4 : 0;
        if (!mask) return fail("mouse " + w[1] + " takes left, right or middle");
        add(step::MouseButton{mask, w[1] == "down"});
      } else {
        return fail("mouse takes: move DX DY, at X Y, down BUTTON, up BUTTON, point X Y, "
                    "buttons MASK");
      }
    } else if (verb == "snap") {
      if (w.size() != 2) return fail("snap takes one name");
      if (!is_plain_file_name(w[1]))
        return fail("the snapshot name '" + shown(w[1]) +
                    "' is not a plain file name (up to " +
                    std::to_string(kMaxSnapshotNameLength) +
                    " characters, no / or \\, no control characters)");
      add(step::Snap{w[1]});
    } else if (verb == "continued") {
      // rest_of gives "from TEXT", and the 5 characters cut off are "from ". More than two words
      // are required, so there is text behind it: "continued from demo 2" yields "demo 2".
      const std::string from = w.size() > 2 && w[1] == "from" ? rest_of(w).substr(5) : "";
      if (from.empty() || from.size() > kMaxNoteLength || !printable(from))
        return fail("continued takes: from TEXT, the replay taken over (up to " +
                    std::to_string(kMaxNoteLength) + " printable characters)");
      add(step::Continued{from});
    } else if (verb == "end") {
      if (w.size() != 1) return fail("end takes nothing");
      // Reading does not stop here: lines after `end` are still parsed, and a mistake in them
      // still fails the script.
      add(step::End{});
    } else {
      return fail("unknown command '" + shown(verb) + "'");
    }
  }
  script.trailing_wait_ns = wait;
  return script;
}

// --- writing ---------------------------------------------------------------------

namespace {

// Pads with zeros to `digits`, so 1C in four digits is 001C. It does not cut a wider value, and
// the buffer has room for seven digits.
std::string hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// What a key line stands for, as a comment for whoever reads the script.
std::string key_comment(std::uint8_t scan_code, std::optional<std::uint16_t> word) {
  // The low byte of a key word is the character. Visible ones are shown as they are; Space, or
  // Enter with 0D, falls through to its name, and a letter with Ctrl, whose character is a control
  // code, gets no comment.
  unsigned character = word ? (*word & 0xFF) : 0;
  if (character > 32 && character < 127) return std::string("  # ") + char(character);
  switch (scan_code) {
    case scan::kLeftShift: return "  # left Shift";
    case scan::kRightShift: return "  # right Shift";
    case scan::kCtrl: return "  # Ctrl";
    case scan::kAlt: return "  # Alt";
    default: break;
  }
  if (const char* name = key_name(scan_code)) return std::string("  # ") + name;
  return "";
}

}  // namespace

// Picks the largest unit that divides the time exactly, so nothing is rounded: 1,500,000,000 ns is
// written 1500ms, and zero is 0s.
std::string script_duration(std::uint64_t ns) {
  if (ns % 1'000'000'000 == 0) return std::to_string(ns / 1'000'000'000) + "s";
  if (ns % 1'000'000 == 0) return std::to_string(ns / 1'000'000) + "ms";
  if (ns % 1'000 == 0) return std::to_string(ns / 1'000) + "us";
  return std::to_string(ns) + "ns";
}

// These lines have to open the script. The typematic line is then read as the power-on setting;
// behind an event the same line would become a step.
std::string power_on_lines(std::int64_t epoch_seconds, bool mouse_present,
                           const pc::Typematic& typematic) {
  return "time " + std::to_string(epoch_seconds) + "\n" + (mouse_present ? "" : "mouse none\n") +
         script_line(step::Typematic{typematic}) + "\n";
}

// The lines of one file come out together, as the parser demands. The name must hold no blank and
// no #, or it would not be read back as one word.
std::string file_lines(const std::string& name, const std::string& bytes) {
  if (bytes.empty()) return "file " + name + "\n";
  std::string lines;
  for (std::size_t at = 0; at < bytes.size(); at += kCarriedBytesPerLine) {
    lines += "file " + name + " ";
    // The cast keeps a byte above 7F from being sign-extended, which would print far more than two
    // digits.
    for (std::size_t i = at; i < std::min(bytes.size(), at + kCarriedBytesPerLine); ++i)
      lines += hex(static_cast<unsigned char>(bytes[i]), 2);
    lines += "\n";
  }
  return lines;
}

// Minutes, seconds and thousandths, cut and not rounded: 83,456 ms is 1:23.456. Minutes do not
// roll over into hours, so two hours read 120:00.000.
std::string moment_text(std::uint64_t ns) {
  const std::uint64_t ms = ns / 1'000'000;
  char text[40];
  std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

// Adds up what parse_script holds against its yearly limit: the waits before the steps, the jumps,
// and the wait after the last step.
std::uint64_t script_length_ns(const Script& script) {
  std::uint64_t ns = script.trailing_wait_ns;
  for (const ScriptStep& s : script.steps) {
    ns += s.wait_ns;
    if (const auto* jump = std::get_if<step::Jump>(&s.action)) ns += jump->ns;
  }
  return ns;
}

// The parser limits the waits between two actions, not just a single line, so the pieces need an
// action between them. A jump of 0ns serves as one without moving the clock: two and a half days
// become a day, a jump, a day, a jump and 43200s. Zero gives no line.
std::string wait_lines(std::uint64_t ns) {
  std::string lines;
  for (; ns > kMaxWaitNs; ns -= kMaxWaitNs)
    lines += "wait " + script_duration(kMaxWaitNs) + "\njump 0ns\n";
  if (ns > 0) lines += "wait " + script_duration(ns) + "\n";
  return lines;
}

// Jumps need nothing between them, as each is a step of its own. There is always at least one
// line: zero gives "jump 0s".
std::string jump_lines(std::uint64_t ns) {
  std::string lines;
  for (; ns > kMaxWaitNs; ns -= kMaxWaitNs) lines += "jump " + script_duration(kMaxWaitNs) + "\n";
  return lines + "jump " + script_duration(ns) + "\n";
}

// Like the other script_line overloads, returns the line without its line break, which the caller
// adds.
std::string script_line(const step::KeyDown& key) {
  return "keydown " + hex(key.scan_code, 2) + (key.word ? " " + hex(*key.word, 4) : "") +
         key_comment(key.scan_code, key.word);
}
std::string script_line(const step::KeyUp& key) { return "keyup " + hex(key.scan_code, 2); }
std::string script_line(const step::KeyWord& key) { return "keyword " + hex(key.word, 4); }
std::string script_line(const step::ShiftState& state) {
  return "shiftstate " + hex(state.state, 2);
}
std::string script_line(const step::MouseMove& motion) {
  return "mouse move " + std::to_string(motion.dx) + " " + std::to_string(motion.dy);
}
std::string script_line(const step::MousePoint& point) {
  return "mouse point " + std::to_string(point.x) + " " + std::to_string(point.y);
}
std::string script_line(const step::MouseButtons& buttons) {
  return "mouse buttons " + std::to_string(buttons.mask);
}
std::string script_line(const step::Snap& snap) { return "snap " + snap.name; }
std::string script_line(const step::Typematic& typematic) {
  return "typematic " + std::to_string(typematic.typematic.delay_ms()) + "ms " +
         rate_text(typematic.typematic);
}
// The reason becomes a comment and is dropped when the script is read. It must not contain a line
// break, or what follows would be read as a command.
std::string script_line(const step::End&, const std::string& why) { return "end  # " + why; }
// The text survives a reading unchanged only if it has single spaces and no #.
std::string script_line(const step::Continued& mark) { return "continued from " + mark.from; }

}  // namespace session

// Input scripts for the headless front: one event a line, `#` starts a
// comment. The format is described in docs/headless.md. This unit reads
// them (parse_script) and writes the lines a recording is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pc/keyboard.hpp"

namespace session {

// What a script may hold. A script is outside input (a bug report, a
// recording): anything beyond these is a bad line, never a long stall, an
// overflow or a file written elsewhere.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(16) << 20;  // 16 MiB
inline constexpr std::size_t kMaxLineLength = 4096;  // characters of one line
// One wait or jump, and the waits between two actions together: a day of
// emulated time. All the waits and jumps of a script together: a year, so
// that a script never takes the emulated clock anywhere near its end.
inline constexpr std::uint64_t kMaxWaitNs = 86'400ull * 1'000'000'000ull;
inline constexpr std::uint64_t kMaxScriptTimeNs = 365 * kMaxWaitNs;
// `mouse move`: the mickeys of one motion, as the driver's 16-bit counters
// hold them. `mouse at`: a pixel whose driver position (x doubled) fits its
// 16-bit registers; the driver clamps it to its limits.
inline constexpr int kMinMickeys = -32768, kMaxMickeys = 32767;
inline constexpr int kMinMouseX = -16384, kMaxMouseX = 16383;
inline constexpr int kMinMouseY = -32768, kMaxMouseY = 32767;
// `snap NAME` writes NAME.png and NAME.raw: NAME is a plain file name.
inline constexpr std::size_t kMaxSnapshotNameLength = 250;
// `file NAME HEX`: the files a script carries for the run's save directory
// (a recording's starting high-score table), all of them together.
inline constexpr std::size_t kMaxCarriedFileBytes = 64 * 1024;
// The bytes of a file on one `file` line, as a recording writes them.
inline constexpr std::size_t kCarriedBytesPerLine = 64;
// `version TEXT`, `costs TEXT`, `continued from TEXT`: at most this long.
inline constexpr std::size_t kMaxNoteLength = 200;

// One key as the keyboard sends it: the physical key, the key word the BIOS
// stores, and the modifier keys held around it.
struct ScriptKey {
  std::uint8_t scan_code = 0;
  std::uint16_t word = 0;
  std::vector<std::uint8_t> modifiers;  // scan codes of Shift/Ctrl/Alt to hold
};

namespace step {
struct Key { ScriptKey key; };          // press and release
struct Press { ScriptKey key; };        // press and hold (it repeats)
struct Release { ScriptKey key; };
struct MouseMove { int dx, dy; };       // mickeys
struct MouseAt { int x, y; };           // mode-19 pixels
struct MouseButton { std::uint16_t mask; bool down; };
struct Snap { std::string name; };
struct End {};
// The PC's inputs as a recording writes them, each exactly as it came.
struct KeyDown {                        // the physical key goes down
  std::uint8_t scan_code;
  std::optional<std::uint16_t> word;    // what the BIOS stores; none for Shift etc.
};
struct KeyUp { std::uint8_t scan_code; };
struct KeyWord { std::uint16_t word; };  // stored with no key (an input method's text)
struct ShiftState { std::uint8_t state; };
struct MousePoint { int x, y; };         // the driver's virtual screen, no motion
struct MouseButtons { std::uint16_t mask; };
struct Jump { std::uint64_t ns; };       // the clock moves on at once
struct Typematic { pc::Typematic typematic; };  // the keyboard set to another delay and rate
// A player took over a replay here and played on: what follows is theirs.
struct Continued { std::string from; };  // the replay taken over
}  // namespace step

using ScriptAction =
    std::variant<step::Key, step::Press, step::Release, step::MouseMove, step::MouseAt,
                 step::MouseButton, step::Snap, step::End, step::KeyDown, step::KeyUp,
                 step::KeyWord, step::ShiftState, step::MousePoint, step::MouseButtons,
                 step::Jump, step::Typematic, step::Continued>;

// The waits are in emulated time, counted from the moment the step before
// was carried out; `ticks` waits count in BIOS clock ticks at the default
// rate of 1193180 / 65536 per second.
struct ScriptStep {
  std::uint64_t wait_ns = 0;  // before the action
  ScriptAction action;
  int line = 0;
};

// A file the run's save directory holds at power-on.
struct CarriedFile {
  std::string name;
  std::string bytes;
  bool operator==(const CarriedFile&) const = default;
};

struct Script {
  std::vector<ScriptStep> steps;
  std::uint64_t trailing_wait_ns = 0;  // waits after the last action
  // The power-on lines, before every other line: `time EPOCH`, `mouse none`,
  // `typematic DELAY RATE`, `file NAME HEX` (each file's lines in turn), and
  // what made a recording: `version TEXT` (the program and its version) and
  // `costs TEXT` (the PC's cost table).
  std::optional<std::int64_t> epoch_seconds;
  bool mouse_present = true;
  std::optional<pc::Typematic> typematic;
  std::vector<CarriedFile> files;
  std::optional<std::string> version, costs;
  // The line of the last power-on line, 0 for none: the lines after it are
  // the session's own.
  int power_on_end_line = 0;
};

// The emulated time a script's waits and jumps add up to: how long it lasts
// when no key waits for room in the keyboard buffer (a recording's keys
// never do).
std::uint64_t script_length_ns(const Script& script);
// An emulated moment or length as the program's messages give it:
// m:ss.mmm ("1:23.000").
std::string moment_text(std::uint64_t ns);

// The range of `time EPOCH` (and of the fronts' --time): seconds since 1970,
// whatever a host's 64-bit clock may say.
inline constexpr std::int64_t kEarliestEpochSeconds = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kLatestEpochSeconds = std::numeric_limits<std::int64_t>::max();

struct ScriptError {
  int line;
  std::string message;
};

// Parses a whole script, NUL bytes and all; on a bad line (or a script or
// line longer than the limits above), the error names it.
std::variant<Script, ScriptError> parse_script(const std::string& text);

// A name that `snap` takes: 1 to kMaxSnapshotNameLength bytes, none of them
// a control character (NUL included), '/' or '\\'.
bool is_plain_file_name(const std::string& name);

// The key that a key name stands for: a character (`a`, `X`, `?`) or a name
// (`Enter`, `F5`, `PgUp`), optionally with `Shift+`, `Ctrl+`, `Alt+`.
std::optional<ScriptKey> parse_key_name(const std::string& name);

// The name a script gives the key `scan_code` (`Enter`, `Up`, `F5`), or null
// for a key named by its character or not named at all.
const char* key_name(std::uint8_t scan_code);

// --- writing: the lines of a recording ----------------------------------------
// Each as parse_script reads it back to the same step.

// The shortest exact form of a duration: 2s, 1500ms, 20us, 7ns.
std::string script_duration(std::uint64_t ns);

// The power-on lines: `time EPOCH`, `mouse none` without a mouse, and the
// keyboard's `typematic DELAY RATE`.
std::string power_on_lines(std::int64_t epoch_seconds, bool mouse_present,
                           const pc::Typematic& typematic = {});
// The `file` lines that carry `bytes` as the file `name`.
std::string file_lines(const std::string& name, const std::string& bytes);

// The waits of `ns` of emulated time before a step, as lines: a day at most
// between two steps, so longer waits are parted by a jump by nothing.
// Nothing for none.
std::string wait_lines(std::uint64_t ns);
// A jump of the clock by `ns`, as lines of a day at most.
std::string jump_lines(std::uint64_t ns);

// One of the PC's inputs as it came, as a line (without its end). A key
// line says in a comment which key it stands for; `end` says why.
std::string script_line(const step::KeyDown& key);
std::string script_line(const step::KeyUp& key);
std::string script_line(const step::KeyWord& key);
std::string script_line(const step::ShiftState& state);
std::string script_line(const step::MouseMove& motion);
std::string script_line(const step::MousePoint& point);
std::string script_line(const step::MouseButtons& buttons);
std::string script_line(const step::Snap& snap);
std::string script_line(const step::Typematic& typematic);
std::string script_line(const step::End& end, const std::string& why);
std::string script_line(const step::Continued& mark);

}  // namespace session

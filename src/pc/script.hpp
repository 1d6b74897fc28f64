// Input scripts for the headless front: one event a line, `#` starts a
// comment. The format is described in docs/headless.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pc {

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
}  // namespace step

using ScriptAction = std::variant<step::Key, step::Press, step::Release, step::MouseMove,
                                  step::MouseAt, step::MouseButton, step::Snap, step::End>;

// The waits are in emulated time, counted from the moment the step before
// was carried out; `ticks` waits count in BIOS clock ticks at the default
// rate of 1193180 / 65536 per second.
struct ScriptStep {
  std::uint64_t wait_ns = 0;  // before the action
  ScriptAction action;
  int line = 0;
};

struct Script {
  std::vector<ScriptStep> steps;
  std::uint64_t trailing_wait_ns = 0;  // waits after the last action
};

struct ScriptError {
  int line;
  std::string message;
};

// Parses a whole script; on a bad line, the error names it.
std::variant<Script, ScriptError> parse_script(const std::string& text);

// The key that a key name stands for: a character (`a`, `X`, `?`) or a name
// (`Enter`, `F5`, `PgUp`), optionally with `Shift+`, `Ctrl+`, `Alt+`.
std::optional<ScriptKey> parse_key_name(const std::string& name);

}  // namespace pc

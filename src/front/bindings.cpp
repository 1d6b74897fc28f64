/*
 * Resolves the program's actions to PC scan codes, gives each one default host keys and pad
 * controls, and then answers lookups and edits on a live copy of those defaults. The action list
 * and the four binding tables are parallel: one action index selects the same row in all of them.
 * Routing a key looks first at the live key lists and then at the scan codes of the actions, which
 * is how a key removed from its action is told from one that never had any. Binding refuses a
 * control that is already in use, so moving one means clearing its old action first.
 */
#include "front/bindings.hpp"

#include <algorithm>
#include <utility>

#include "front/pad_keys.hpp"
#include "front/physical_keys.hpp"
#include "pc/scancodes.hpp"
#include "session/script.hpp"

namespace front {

namespace {

// A row's position is the control number, so the order must follow PadButton and then
// PadAxisControl: "dpup" is row 11, as kPadDpadUp is, and "-leftx" is row 21, as kLeftStickLeft
// is.
constexpr PadControlName kPadControlNames[] = {
    {"a", "Pad A"},
    {"b", "Pad B"},
    {"x", "Pad X"},
    {"y", "Pad Y"},
    {"back", "Pad Back"},
    {"guide", "Pad Guide"},
    {"start", "Pad Start"},
    {"leftstick", "L stick press"},
    {"rightstick", "R stick press"},
    {"leftshoulder", "Pad LB"},
    {"rightshoulder", "Pad RB"},
    {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},
    {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"},
    {"misc1", "Pad Misc"},
    {"paddle1", "Paddle 1"},
    {"paddle2", "Paddle 2"},
    {"paddle3", "Paddle 3"},
    {"paddle4", "Paddle 4"},
    {"touchpad", "Touchpad"},
    {"-leftx", "L stick left"},
    {"+leftx", "L stick right"},
    {"-lefty", "L stick up"},
    {"+lefty", "L stick down"},
    {"-rightx", "R stick left"},
    {"+rightx", "R stick right"},
    {"-righty", "R stick up"},
    {"+righty", "R stick down"},
    {"lefttrigger", "Pad LT"},
    {"righttrigger", "Pad RT"},
};
// Checks the number of rows only; their order has to be kept by hand.
static_assert(std::size(kPadControlNames) == kPadControls);

// The words for the keys whose code says too little ("BracketLeft").
constexpr std::pair<const char*, const char*> kKeyLabels[] = {
    {"Escape", "Esc"},          {"Minus", "-"},           {"Equal", "="},
    {"BracketLeft", "["},       {"BracketRight", "]"},    {"Semicolon", ";"},
    {"Quote", "'"},             {"Backquote", "`"},       {"Backslash", "\\"},
    {"Comma", ","},             {"Period", "."},          {"Slash", "/"},
    {"ControlLeft", "Left Ctrl"}, {"ControlRight", "Right Ctrl"},
    {"ShiftLeft", "Left Shift"},  {"ShiftRight", "Right Shift"},
    {"AltLeft", "Left Alt"},      {"AltRight", "Right Alt"},
    {"PageUp", "PgUp"},         {"PageDown", "PgDn"},     {"Insert", "Ins"},
    {"Delete", "Del"},          {"NumpadMultiply", "Num *"}, {"NumpadSubtract", "Num -"},
    {"NumpadAdd", "Num +"},     {"NumpadDecimal", "Num ."}, {"NumpadDivide", "Num /"},
    {"IntlBackslash", "ISO \\"},
};

// substr shortens the count when s is shorter than the prefix, so a short s compares unequal
// instead of failing.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The codes of the keys at the PC key `scan_code`'s place, each once: the
// main block's key before the keypad's.
std::vector<std::string> keys_at(std::uint8_t scan_code) {
  std::vector<std::string> codes;
  for (const PhysicalKey& key : physical_keys())
    if (key.code && key.scan_code == scan_code &&
        std::find(codes.begin(), codes.end(), key.code) == codes.end())
      codes.push_back(key.code);
  // The partition is stable, so keys keep their table order within each group. Screens list the
  // defaults in this order, which puts "Left" before "Num 4".
  std::stable_partition(codes.begin(), codes.end(),
                        [](const std::string& code) { return !starts_with(code, "Numpad"); });
  return codes;
}

}  // namespace

std::span<const PadControlName> pad_control_names() { return kPadControlNames; }

std::optional<int> pad_control_named(std::string_view id) {
  for (int i = 0; i < kPadControls; ++i)
    if (id == kPadControlNames[i].id) return i;
  return std::nullopt;
}

// The table is searched before the prefix rules, so "NumpadAdd" becomes "Num +" and not "Num Add".
// The rules then turn "KeyX" into "X" and "Numpad4" into "Num 4"; the exact lengths for "Key" and
// "Digit" admit only a single character after the prefix.
std::string key_label(std::string_view code) {
  for (const auto& [name, label] : kKeyLabels)
    if (code == name) return label;
  if (starts_with(code, "Key") && code.size() == 4) return std::string(code.substr(3));
  if (starts_with(code, "Digit") && code.size() == 6) return std::string(code.substr(5));
  if (starts_with(code, "Arrow")) return std::string(code.substr(5));
  if (starts_with(code, "Numpad")) return "Num " + std::string(code.substr(6));
  return std::string(code);
}

// Relies on scan code 0 standing for a code that has no PC key.
bool is_key_code(std::string_view code) { return scan_code_for_code(code) != 0; }

bool reserved_key(std::string_view code) {
  return code == "F1" || code == "F11" || code == "F12" || code == "CapsLock" ||
         code == "NumLock" || code == "ScrollLock";
}

Bindings::Bindings(const std::vector<pc::KeyAction>& actions, const pc::PadButtons& pad) {
  for (const pc::KeyAction& action : actions) {
    auto key = session::parse_key_name(action.key);
    // Skipping an action shifts the later ones down, so an action index counts the kept actions
    // and may differ from the position in the list passed in.
    if (!key) continue;
    actions_.push_back({action, key->scan_code, key->word});
    default_keys_.push_back(keys_at(key->scan_code));
    // The empty row keeps the pad table as long as the action list; pad_sends adds to these rows
    // by index below.
    default_pad_.emplace_back();
  }
  // Matches by scan code, so a control joins every action that uses that key. When no action uses
  // it, the control stays unbound.
  auto pad_sends = [&](int control, std::uint8_t scan_code) {
    for (std::size_t a = 0; a < actions_.size(); ++a)
      if (actions_[a].scan_code == scan_code) default_pad_[a].push_back(control);
  };
  // A pad's controls send by default what they send where nothing is bound
  // (pad_keys): the D-pad and the left stick the arrows, and so on.
  const std::pair<int, PadControl> pad_defaults[] = {
      {kPadDpadLeft, PadControl::kLeft},   {kLeftStickLeft, PadControl::kLeft},
      {kPadDpadRight, PadControl::kRight}, {kLeftStickRight, PadControl::kRight},
      {kPadDpadUp, PadControl::kUp},       {kLeftStickUp, PadControl::kUp},
      {kPadDpadDown, PadControl::kDown},   {kLeftStickDown, PadControl::kDown},
      {kPadA, PadControl::kA},             {kPadB, PadControl::kB},
      {kPadX, PadControl::kX},             {kPadStart, PadControl::kStart},
      {kPadBack, PadControl::kBack}};
  for (const auto& [control, pad_control] : pad_defaults)
    if (auto key = pad_key(pad_control, pad)) pad_sends(control, key->scan_code);
  // Copied only once the defaults are complete, because reset() and at_defaults() work against
  // these same tables.
  keys_ = default_keys_;
  pad_ = default_pad_;
}

std::optional<int> Bindings::action_named(std::string_view id) const {
  for (std::size_t a = 0; a < actions_.size(); ++a)
    if (actions_[a].action.id == id) return int(a);
  return std::nullopt;
}

// Defaults may give one key to two actions that share a scan code; the action listed first then
// answers for it.
std::optional<int> Bindings::action_of_key(std::string_view code) const {
  for (std::size_t a = 0; a < keys_.size(); ++a)
    for (const std::string& bound : keys_[a])
      if (bound == code) return int(a);
  return std::nullopt;
}

std::optional<int> Bindings::action_of_pad(int control) const {
  for (std::size_t a = 0; a < pad_.size(); ++a)
    if (std::find(pad_[a].begin(), pad_[a].end(), control) != pad_[a].end()) return int(a);
  return std::nullopt;
}

// With KeyX bound to the Left action, the key's own scan code differs from Left's 75, so the route
// is kAction with 75. ArrowLeft bound to Left already has 75 at its own place and takes the plain
// route.
Bindings::KeyRoute Bindings::route_key(std::string_view code) const {
  const std::uint8_t own = scan_code_for_code(code);
  if (auto action = action_of_key(code)) {
    const std::uint8_t sent = actions_[std::size_t(*action)].scan_code;
    if (sent == own) return {};
    return {KeyRoute::kAction, sent};
  }
  // Reached only by a key bound to nothing. If an action still uses the scan code at its place,
  // the key was taken from that action and must stay silent: after Left's keys are cleared,
  // ArrowLeft sends nothing. This has to follow the lookup above, or ArrowLeft rebound to another
  // action would be silent too.
  for (const BoundAction& action : actions_)
    if (action.scan_code == own) return {KeyRoute::kNothing, 0};
  return {};
}

std::optional<int> Bindings::pad_action(int control) const { return action_of_pad(control); }

// The action must be a valid index, since the row is selected without a check. A refusal changes
// nothing; kAlready and kTaken also report the holder in `other`, while kReserved leaves it at -1.
Bindings::Result Bindings::bind_key(int action, std::string_view code) {
  if (reserved_key(code) || !is_key_code(code)) return {Outcome::kReserved};
  if (auto other = action_of_key(code))
    return {*other == action ? Outcome::kAlready : Outcome::kTaken, *other};
  keys_[std::size_t(action)].emplace_back(code);
  return {Outcome::kBound};
}

Bindings::Result Bindings::bind_pad(int action, int control) {
  // The range check also protects describe(), which uses the stored control numbers directly as
  // indices into the name table.
  if (control < 0 || control >= kPadControls || control == kSettingsPadButton)
    return {Outcome::kReserved};
  if (auto other = action_of_pad(control))
    return {*other == action ? Outcome::kAlready : Outcome::kTaken, *other};
  pad_[std::size_t(action)].push_back(control);
  return {Outcome::kBound};
}

// Empties only the live rows; the default rows remain for reset() to copy back.
void Bindings::clear(int action) {
  clear_keys(action);
  clear_pad(action);
}

std::string Bindings::describe(int action) const {
  std::string text;
  // The separator depends on text already being there, so the first label gets none, whether it
  // comes from a key or from a pad control.
  auto add = [&](const std::string& label) { text += (text.empty() ? "" : ", ") + label; };
  for (const std::string& code : keys_of(action)) add(key_label(code));
  for (int control : pad_of(action)) add(kPadControlNames[control].label);
  return text.empty() ? "(none)" : text;
}

}  // namespace front

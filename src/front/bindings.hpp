// The player's own keys and pad controls for the program's actions
// (pc::ProgramInfo::actions), as a DOS port's key mapper keeps them: each
// action is one PC key, sent by any of the host keys and pad controls bound
// to it. A binding changes only which host key sends which PC key, so the PC
// still receives PC scan codes, and a recording holds what it received.
//
// Host keys are named by their place, as the page's KeyboardEvent.code names
// them (front/physical_keys.hpp): "KeyX" is the key where a US keyboard has
// X, whatever the layout prints on it. Pad controls are SDL's game
// controller buttons and the directions of its axes, by SDL's names
// ("dpleft", "a", "-leftx", "righttrigger").
//
// By default an action is bound to every host key at its PC key's place (the
// PC key itself: Left is ArrowLeft and Numpad4) and to the pad controls that
// send it (the D-pad and the left stick are the arrows, A, B and X what the
// program names, Start Enter and Back Esc): the keys as a plain PC has them.
// A key that no action takes goes on sending the PC key at its own place,
// so typing a name still works; a key taken from its action sends nothing.
//
// Pure data, unit tested natively; the window front routes its keys and pads
// through it, the settings screen and the settings file edit it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/program.hpp"

namespace front {

// A pad's controls: SDL's game controller buttons in SDL's order, then the
// two directions of each stick's axes and the two triggers.
inline constexpr int kPadButtons = 21;  // SDL_CONTROLLER_BUTTON_MAX in SDL 2.26
enum PadAxisControl : int {
  kLeftStickLeft = kPadButtons, kLeftStickRight, kLeftStickUp, kLeftStickDown,
  kRightStickLeft, kRightStickRight, kRightStickUp, kRightStickDown,
  kLeftTrigger, kRightTrigger, kPadControls
};
// The SDL buttons the defaults name.
enum PadButton : int {
  kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadBack = 4, kPadGuide = 5, kPadStart = 6,
  kPadDpadUp = 11, kPadDpadDown = 12, kPadDpadLeft = 13, kPadDpadRight = 14
};

struct PadControlName {
  const char* id;     // SDL's name: "dpleft", "-leftx", "righttrigger"
  const char* label;  // what a screen shows: "D-pad left", "L stick left", "RT"
};
std::span<const PadControlName> pad_control_names();
std::optional<int> pad_control_named(std::string_view id);

// A host key's words for a screen: "Left", "Num 4", "X", "Left Shift";
// the code itself for a key it has no words for.
std::string key_label(std::string_view code);
// Whether `code` names a key of the PC's keyboard (physical_keys.hpp).
bool is_key_code(std::string_view code);
// Keys no action may take: the window's own (F1 the settings, F11
// fullscreen, F12 screenshots) and the lock keys, whose state follows the
// host's.
bool reserved_key(std::string_view code);
// The pad control that opens the settings screen: no action takes it.
inline constexpr int kSettingsPadButton = kPadGuide;

// An action as the PC receives it.
struct BoundAction {
  pc::KeyAction action;
  std::uint8_t scan_code = 0;  // the PC key
  std::uint16_t word = 0;      // what the BIOS stores for it typed alone (a pad sends it)
  bool operator==(const BoundAction&) const = default;
};

class Bindings {
 public:
  // The program's actions with their default bindings; actions whose key
  // the PC keyboard has no name for are left out. `pad` names the keys the
  // pad's A, B and X type.
  Bindings(const std::vector<pc::KeyAction>& actions, const pc::PadButtons& pad);
  Bindings() = default;
  bool operator==(const Bindings&) const = default;

  const std::vector<BoundAction>& actions() const { return actions_; }
  std::optional<int> action_named(std::string_view id) const;

  // What a host key sends.
  struct KeyRoute {
    enum Kind {
      kOwnPlace,  // the PC key at its own place, as ever
      kAction,    // another PC key: `scan_code`, with the host's Shift, Ctrl and Alt
      kNothing,   // it was taken from its action
    } kind = kOwnPlace;
    std::uint8_t scan_code = 0;
    bool operator==(const KeyRoute&) const = default;
  };
  KeyRoute route_key(std::string_view code) const;
  // The action a pad control sends, if any.
  std::optional<int> pad_action(int control) const;

  const std::vector<std::string>& keys_of(int action) const { return keys_[std::size_t(action)]; }
  const std::vector<int>& pad_of(int action) const { return pad_[std::size_t(action)]; }
  // The action a key or pad control is bound to, if any.
  std::optional<int> action_of_key(std::string_view code) const;
  std::optional<int> action_of_pad(int control) const;

  // Binding one more key or pad control to `action`.
  enum class Outcome {
    kBound,
    kAlready,   // bound to this action already
    kTaken,     // bound to another action (`other`): refused
    kReserved,  // a key no action may take, or one the PC keyboard lacks
  };
  struct Result {
    Outcome outcome;
    int other = -1;
  };
  Result bind_key(int action, std::string_view code);
  Result bind_pad(int action, int control);
  // Takes every key and pad control from `action`.
  void clear(int action);
  void clear_keys(int action) { keys_[std::size_t(action)].clear(); }
  void clear_pad(int action) { pad_[std::size_t(action)].clear(); }
  // Every action back to its defaults.
  void reset() { keys_ = default_keys_, pad_ = default_pad_; }
  bool at_defaults() const { return keys_ == default_keys_ && pad_ == default_pad_; }
  const std::vector<std::string>& default_keys_of(int action) const {
    return default_keys_[std::size_t(action)];
  }
  const std::vector<int>& default_pad_of(int action) const {
    return default_pad_[std::size_t(action)];
  }

  // The bindings of `action` as a screen lists them: "Left, Num 4, D-pad left".
  std::string describe(int action) const;

 private:
  std::vector<BoundAction> actions_;
  std::vector<std::vector<std::string>> keys_, default_keys_;
  std::vector<std::vector<int>> pad_, default_pad_;
};

}  // namespace front

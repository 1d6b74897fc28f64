// Game pads as the PC's keyboard, through SDL's game controller interface,
// as a key mapper does for a DOS program. By default:
//
//   D-pad, left stick   the arrow keys (the PC repeats them while held)
//   A, B, X             the keys the program names for them (pc::PadButtons)
//   Start               Enter
//   Back                Esc
//
// and any button, stick direction or trigger as the player's bindings have
// it (front/bindings.hpp), for a program that names its actions. A control
// the front takes (the settings screen, the Guide button that opens it)
// sends no key. Pads plugged in while the program runs work at once; a pad
// pulled out lets go of its keys. The keys go in through WindowInput, so a
// key held on both the keyboard and a pad goes up with the last of them.
//
// WindowFront owns one, starts it with the display and passes it the events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "front/bindings.hpp"
#include "pc/program.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace front {

class WindowInput;

class PadInput {
 public:
  struct PcKey {
    std::uint8_t scan_code;
    std::uint16_t word;
    bool operator==(const PcKey&) const = default;
  };
  // The PC key of a pad button (SDL_GameControllerButton), if it has one.
  std::optional<PcKey> key_for_button(int button) const;
  // The stick's direction on one axis (-1, 0, +1) at `value` (-32768..32767),
  // when it was `was` before: a direction is taken past half way and kept
  // down to a third of the way, so a stick held near the edge does not
  // chatter.
  static int stick_direction(int value, int was);
  static constexpr int kStickOn = 16384, kStickOff = 10923;

  PadInput(WindowInput& input, const pc::PadButtons& buttons)
      : input_(input), buttons_(buttons) {}
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // The player's bindings the pads follow from now on (null, or a program
  // that names no actions: the defaults above); the caller keeps them alive.
  void use_bindings(const Bindings* bindings) { bindings_ = bindings; }
  // Called as each control goes down (front/bindings.hpp's numbering): true
  // when the front takes it, and it sends no key.
  void on_press(std::function<bool(int control)> taken) { on_press_ = std::move(taken); }

  // Starts SDL's game controller interface (once); without it, no pads.
  void start();
  // Closes every pad and stops the interface; called before SDL quits, which
  // frees what the pads' handles point to.
  void stop();
  // Takes the event when it is a pad's (true) and turns it into keys.
  bool handle(const SDL_Event& event);
  // After the front let go of every PC key: nothing is held any more.
  void forget_held();
  int open_pads() const { return int(pads_.size()); }

 private:
  // The controls a pad holds keys with: its buttons, then the directions of
  // its sticks and its triggers (front/bindings.hpp).
  static constexpr int kButtons = kPadButtons;
  struct Pad {
    _SDL_GameController* controller;
    std::int32_t id;  // SDL_JoystickID
    std::array<bool, kPadControls> held{};
    std::array<std::uint8_t, kPadControls> sent{};  // the PC key each holds down (0: none)
    std::array<int, 6> axes{};  // each axis's direction: -1, 0, +1 (a trigger's 0 or +1)
  };
  std::optional<PcKey> key_for_control(int control) const;
  void axis(Pad& pad, int axis, int value);
  Pad* find(std::int32_t id);
  void open(int device_index);
  void close(std::int32_t id);
  void set(Pad& pad, int control, bool down);
  void let_go(Pad& pad);

  WindowInput& input_;
  const pc::PadButtons buttons_;
  const Bindings* bindings_ = nullptr;
  std::function<bool(int)> on_press_;
  bool started_ = false;
  std::vector<Pad> pads_;
};

}  // namespace front

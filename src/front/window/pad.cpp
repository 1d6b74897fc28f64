/*
 * Turns SDL game controller events into PC keys held and let go through WindowInput. handle looks
 * up the pad, then passes buttons straight to set, and sticks and triggers through axis, which
 * treats each direction as a control of its own. set acts only on a change and records the key it
 * pressed, so that the release matches it. start must succeed before SDL reports pads, and stop
 * undoes it.
 */
#include "front/window/pad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "front/pad_keys.hpp"
#include "front/window/input.hpp"

namespace front {

// The gap between the two is what keeps a stick resting near the threshold from pressing and
// releasing over and over.
static_assert(PadInput::kStickOn > PadInput::kStickOff);

namespace {

std::optional<PadInput::PcKey> key_of(PadControl control, const pc::PadButtons& buttons) {
  auto key = pad_key(control, buttons);
  if (!key) return std::nullopt;
  return PadInput::PcKey{key->scan_code, key->word};
}
}  // namespace

std::optional<PadInput::PcKey> PadInput::key_for_button(int button) const {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return key_of(PadControl::kUp, buttons_);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return key_of(PadControl::kDown, buttons_);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return key_of(PadControl::kLeft, buttons_);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return key_of(PadControl::kRight, buttons_);
    case SDL_CONTROLLER_BUTTON_A: return key_of(PadControl::kA, buttons_);
    case SDL_CONTROLLER_BUTTON_B: return key_of(PadControl::kB, buttons_);
    case SDL_CONTROLLER_BUTTON_X: return key_of(PadControl::kX, buttons_);
    case SDL_CONTROLLER_BUTTON_START: return key_of(PadControl::kStart, buttons_);
    case SDL_CONTROLLER_BUTTON_BACK: return key_of(PadControl::kBack, buttons_);
    // Buttons without a default, such as Y and the shoulders, press nothing.
    default: return std::nullopt;
  }
}

std::optional<PadInput::PcKey> PadInput::key_for_control(int control) const {
  // Bindings replace the defaults as a whole: a control they leave out sends nothing, rather than
  // falling back to its default key.
  if (bindings_ && !bindings_->actions().empty()) {
    auto action = bindings_->pad_action(control);
    if (!action) return std::nullopt;
    const BoundAction& bound = bindings_->actions()[std::size_t(*action)];
    return PcKey{bound.scan_code, bound.word};
  }
  // Only the left stick has default keys; the right stick's directions and the triggers end in
  // key_for_button's default case.
  switch (control) {
    case kLeftStickLeft: return key_of(PadControl::kLeft, buttons_);
    case kLeftStickRight: return key_of(PadControl::kRight, buttons_);
    case kLeftStickUp: return key_of(PadControl::kUp, buttons_);
    case kLeftStickDown: return key_of(PadControl::kDown, buttons_);
    default: return key_for_button(control);
  }
}

int PadInput::stick_direction(int value, int was) {
  // From rest, 12000 gives 0 and 17000 gives +1. Falling back to 12000 then keeps +1, and 10000
  // drops it to 0.
  if (was < 0 && value <= -kStickOff) return -1;
  if (was > 0 && value >= kStickOff) return +1;
  if (value <= -kStickOn) return -1;
  if (value >= kStickOn) return +1;
  return 0;
}

PadInput::~PadInput() { stop(); }

void PadInput::stop() {
  // The handles are closed while the interface still runs, as quitting it would leave them
  // dangling.
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void PadInput::start() {
  // Button numbers from SDL events are used as control numbers with no translation, so the two
  // numberings must agree.
  static_assert(kButtons == SDL_CONTROLLER_BUTTON_MAX, "one control for each button SDL knows");
  static_assert(kPadA == int(SDL_CONTROLLER_BUTTON_A) && kPadGuide == int(SDL_CONTROLLER_BUTTON_GUIDE) &&
                kPadStart == int(SDL_CONTROLLER_BUTTON_START) &&
                kPadDpadRight == int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  static_assert(SDL_CONTROLLER_AXIS_MAX == 6, "six axes: two sticks, two triggers");
  // SDL counts starts of a subsystem, and stop quits it only once.
  if (started_) return;
  // After a failure started_ stays false, so stop quits nothing and a later start tries again.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "zelbrock: no game pads: %s\n", SDL_GetError());
    return;
  }
  started_ = true;
  // Pads already plugged in come as SDL_CONTROLLERDEVICEADDED events too.
}

// The pointer leads into pads_, so it holds only until a pad is added or removed.
PadInput::Pad* PadInput::find(std::int32_t id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void PadInput::open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  // Later events name a pad by its instance id, not by the device index it was opened with.
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (find(id)) {  // already open: SDL counts the opens
    SDL_GameControllerClose(controller);
    return;
  }
  pads_.push_back(Pad{controller, id});
}

void PadInput::close(std::int32_t id) {
  Pad* pad = find(id);
  if (!pad) return;
  // The keys go up first, because the record of which ones are down is erased with the pad.
  let_go(*pad);
  SDL_GameControllerClose(pad->controller);
  pads_.erase(pads_.begin() + (pad - pads_.data()));
}

void PadInput::set(Pad& pad, int control, bool down) {
  const auto c = std::size_t(control);
  // An axis reports many values while it stays in one direction; this lets just the first of them
  // press the key.
  if (pad.held[c] == down) return;
  pad.held[c] = down;
  if (!down) {
    // The key it pressed, whatever the bindings say by now.
    if (pad.sent[c]) input_.let_go_pc_key(pad.sent[c]);
    pad.sent[c] = 0;
    return;
  }
  // held is already set by now, so a press the front takes is not offered again until the control
  // goes up. Its sent entry stays 0, so that release lets go of no key.
  if (on_press_ && on_press_(control)) return;
  auto key = key_for_control(control);
  if (!key) return;
  pad.sent[c] = key->scan_code;
  input_.hold_pc_key(key->scan_code, key->word);
}

void PadInput::let_go(Pad& pad) {
  // Going through set releases each key this pad holds down, and skips controls that are not held.
  for (int control = 0; control < kPadControls; ++control) set(pad, control, false);
  pad.axes.fill(0);
}

// Unlike let_go, this sends no releases, as the keys are up already. A button still down then does
// nothing until it is pressed anew, but a stick still pushed past kStickOn presses again at its
// next motion.
void PadInput::forget_held() {
  for (Pad& pad : pads_) {
    pad.held.fill(false);
    pad.sent.fill(0);
    pad.axes.fill(0);
  }
}

// A stick's axis holds one of its two directions; a trigger is held past
// half way, as a stick is.
void PadInput::axis(Pad& pad, int axis, int value) {
  // The control is computed from the axis number. Axis 3, the right stick's vertical, gives
  // kLeftStickLeft + 4 + 2, its up direction, and one more is its down.
  static_assert(SDL_CONTROLLER_AXIS_LEFTX == 0 && SDL_CONTROLLER_AXIS_LEFTY == 1 &&
                SDL_CONTROLLER_AXIS_RIGHTX == 2 && SDL_CONTROLLER_AXIS_RIGHTY == 3 &&
                SDL_CONTROLLER_AXIS_TRIGGERLEFT == 4 && SDL_CONTROLLER_AXIS_TRIGGERRIGHT == 5);
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
  int& direction = pad.axes[std::size_t(axis)];
  // The stored direction is both the input and the result, which is how stick_direction knows
  // where the stick was.
  direction = stick_direction(value, direction);
  if (axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
    set(pad, axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? kLeftTrigger : kRightTrigger, direction > 0);
    return;
  }
  // Left, right, up, down of the left stick, then of the right (down is positive).
  const int first = kLeftStickLeft + (axis / 2) * 4 + (axis % 2) * 2;
  set(pad, first, direction < 0);
  set(pad, first + 1, direction > 0);
}

bool PadInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event alone; in the others handled here it is the
      // instance id.
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = find(event.cbutton.which);
      // An event for a pad that is not open is dropped but still reported as taken. The bound
      // keeps the index within the button controls.
      if (pad && event.cbutton.button < kButtons)
        set(*pad, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = find(event.caxis.which)) axis(*pad, event.caxis.axis, event.caxis.value);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

}  // namespace front

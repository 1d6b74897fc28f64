#include "front/window/pad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "front/pad_keys.hpp"
#include "front/window/input.hpp"

namespace front {

static_assert(PadInput::kStickOn > PadInput::kStickOff);

namespace {
constexpr int kPadButtons = SDL_CONTROLLER_BUTTON_MAX;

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
    default: return std::nullopt;
  }
}

std::optional<PadInput::PcKey> PadInput::key_for_control(int control) const {
  switch (control) {
    case kStickLeft: return key_of(PadControl::kLeft, buttons_);
    case kStickRight: return key_of(PadControl::kRight, buttons_);
    case kStickUp: return key_of(PadControl::kUp, buttons_);
    case kStickDown: return key_of(PadControl::kDown, buttons_);
    default: return key_for_button(control);
  }
}

int PadInput::stick_direction(int value, int was) {
  if (was < 0 && value <= -kStickOff) return -1;
  if (was > 0 && value >= kStickOff) return +1;
  if (value <= -kStickOn) return -1;
  if (value >= kStickOn) return +1;
  return 0;
}

PadInput::~PadInput() { stop(); }

void PadInput::stop() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void PadInput::start() {
  static_assert(kButtons == kPadButtons, "one control for each button SDL knows");
  if (started_) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "zelbrock: no game pads: %s\n", SDL_GetError());
    return;
  }
  started_ = true;
  // Pads already plugged in come as SDL_CONTROLLERDEVICEADDED events too.
}

PadInput::Pad* PadInput::find(std::int32_t id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void PadInput::open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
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
  let_go(*pad);
  SDL_GameControllerClose(pad->controller);
  pads_.erase(pads_.begin() + (pad - pads_.data()));
}

void PadInput::set(Pad& pad, int control, bool down) {
  if (pad.held[std::size_t(control)] == down) return;
  pad.held[std::size_t(control)] = down;
  auto key = key_for_control(control);
  if (!key) return;
  if (down) input_.hold_pc_key(key->scan_code, key->word);
  else input_.let_go_pc_key(key->scan_code);
}

void PadInput::let_go(Pad& pad) {
  for (int control = 0; control < kControls; ++control) set(pad, control, false);
  pad.stick_x = pad.stick_y = 0;
}

void PadInput::forget_held() {
  for (Pad& pad : pads_) {
    pad.held.fill(false);
    pad.stick_x = pad.stick_y = 0;
  }
}

bool PadInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = find(event.cbutton.which);
      if (pad && event.cbutton.button < kButtons)
        set(*pad, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = find(event.caxis.which);
      if (!pad) return true;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad->stick_x = stick_direction(event.caxis.value, pad->stick_x);
        set(*pad, kStickLeft, pad->stick_x < 0);
        set(*pad, kStickRight, pad->stick_x > 0);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {  // down is positive
        pad->stick_y = stick_direction(event.caxis.value, pad->stick_y);
        set(*pad, kStickUp, pad->stick_y < 0);
        set(*pad, kStickDown, pad->stick_y > 0);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

}  // namespace front

#include "front/window/input.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "front/pacing.hpp"
#include "front/physical_keys.hpp"
#include "front/window/keys.hpp"

namespace front {

static_assert(SDL_NUM_SCANCODES == 512, "host key tables sized by SDL scancode");

namespace {
constexpr std::uint64_t kMsNs = 1'000'000;

// The SDL modifier bit of a modifier key, 0 for any other key.
std::uint16_t modifier_bit(int code) {
  switch (code) {
    case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL: return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL: return KMOD_RCTRL;
    case SDL_SCANCODE_LALT: return KMOD_LALT;
    case SDL_SCANCODE_RALT: return KMOD_RALT;
    default: return 0;
  }
}

std::uint16_t button_bit(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}
}  // namespace

// --- keys ------------------------------------------------------------------------

bool WindowInput::take_host_key(int code, std::uint16_t mods) {
  bool alt = mods & KMOD_ALT, ctrl = mods & KMOD_CTRL;
  if (code == SDL_SCANCODE_F11 ||
      ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && alt)) {
    on_host_key_(HostKey::kFullscreen);
    return true;
  }
  if (code == SDL_SCANCODE_F12) {
    on_host_key_(HostKey::kScreenshot);
    return true;
  }
  if (code == SDL_SCANCODE_F10 && ctrl) {
    on_host_key_(HostKey::kCapture);
    return true;
  }
  if (code == SDL_SCANCODE_F1) {
    on_host_key_(HostKey::kSettings);
    return true;
  }
  return false;
}

Bindings::KeyRoute WindowInput::route(int code) const {
  if (!bindings_) return {};
  const char* name = code_for_usage(code);
  return name ? bindings_->route_key(name) : Bindings::KeyRoute{};
}

void WindowInput::key_down(const SDL_KeyboardEvent& event) {
  flush_pending_key();
  // The PC's keyboard repeats a held key itself, at its own rate.
  if (event.repeat) {
    swallow_text_ = true;
    return;
  }
  swallow_text_ = false;
  int code = event.keysym.scancode;
  if (code < 0 || code >= SDL_NUM_SCANCODES || host_down_[code] || host_taken_[code]) return;
  std::uint16_t mods = event.keysym.mod & ~unbound_mods_;
  if (take_host_key(code, mods)) {
    host_taken_[code] = true;
    return;
  }
  std::uint8_t scan_code = pc_scan_code(SDL_Scancode(code));
  if (scan_code == 0) return;
  const Bindings::KeyRoute routed = route(code);
  if (routed.kind != Bindings::KeyRoute::kOwnPlace) {
    host_down_[code] = true;
    unbound_mods_ |= modifier_bit(code);
    swallow_text_ = true;  // its text is the host's key's, not the PC key's
    if (routed.kind == Bindings::KeyRoute::kNothing) return;
    sent_[code] = routed.scan_code;
    if (pc_.hold(routed.scan_code))
      pc_.press(routed.scan_code, key_word(routed.scan_code, mods, SDLK_UNKNOWN, std::nullopt));
    return;
  }
  host_down_[code] = true;
  sent_[code] = scan_code;
  pc_.hold(scan_code);
  if (types_text(SDL_Scancode(code), mods)) {
    pending_ = PendingKey{scan_code, mods, event.keysym.sym, real_now_ns()};
    return;
  }
  pc_.press(scan_code, key_word(scan_code, mods, event.keysym.sym, std::nullopt));
  // Some hosts still send the key's text (Alt+P as "p"): it belongs to this
  // key, which has typed its own word already.
  swallow_text_ = true;
}

void WindowInput::key_up(const SDL_KeyboardEvent& event) {
  flush_pending_key();
  swallow_text_ = false;
  int code = event.keysym.scancode;
  if (code < 0 || code >= SDL_NUM_SCANCODES) return;
  if (host_taken_[code]) {
    host_taken_[code] = false;
    return;
  }
  if (!host_down_[code]) return;
  host_down_[code] = false;
  unbound_mods_ &= ~modifier_bit(code);
  if (sent_[code]) pc_.let_go(sent_[code]);
  sent_[code] = 0;
}

void WindowInput::text(const char* utf8) {
  if (swallow_text_) {
    swallow_text_ = false;
    return;
  }
  std::vector<std::uint8_t> chars = cp437_from_utf8(utf8);
  std::size_t next = 0;
  if (pending_) {
    PendingKey key = *pending_;
    pending_.reset();
    pc_.press(key.scan_code, key_word_for_text(key.scan_code, key.mods, key.keycode, chars));
    next = chars.empty() ? 0 : 1;
  }
  // Text without a key of its own (an input method): as the keyboard BIOS
  // stores characters typed on the keypad with Alt, with scan code 0.
  for (; next < chars.size(); ++next) pc_.type(chars[next]);
}

void WindowInput::flush_pending_key() {
  if (!pending_) return;
  PendingKey key = *pending_;
  pending_.reset();
  pc_.press(key.scan_code, key_word(key.scan_code, key.mods, key.keycode, std::nullopt));
}

void WindowInput::flush_waiting_input(std::uint64_t real_ns) {
  if (pending_ && real_ns - pending_->real_ns >= kTextWaitNs) flush_pending_key();
  // SDL stamps each event with its clock when the event is queued: once the
  // clock is past the last one's timestamp (and a millisecond has passed,
  // whatever the stamp says), no more events come with it.
  if (held_buttons_ && (Sint32(SDL_GetTicks() - held_buttons_->timestamp) > 0 ||
                        real_ns >= held_buttons_->real_ns + kMsNs))
    give_held_buttons();
}

std::optional<std::uint64_t> WindowInput::input_wait_ends() const {
  std::optional<std::uint64_t> ends;
  if (pending_) ends = pending_->real_ns + kTextWaitNs;
  if (held_buttons_) {
    const std::uint64_t ms_over = held_buttons_->real_ns + kMsNs;
    ends = ends ? std::min(*ends, ms_over) : ms_over;
  }
  return ends;
}

void WindowInput::hold_pc_key(std::uint8_t scan_code, std::uint16_t word) {
  if (pc_.hold(scan_code)) pc_.press(scan_code, word);
}

void WindowInput::let_go_pc_key(std::uint8_t scan_code) { pc_.let_go(scan_code); }

void WindowInput::release_everything() {
  flush_pending_key();
  give_held_buttons();
  swallow_text_ = false;
  host_down_.fill(false);
  host_taken_.fill(false);
  sent_.fill(0);
  unbound_mods_ = 0;
  buttons_ = 0;
  pc_.release_everything();
}

void WindowInput::match_lock_keys() {
  const SDL_Keymod host = SDL_GetModState();
  pc_.match_lock_keys(host & KMOD_CAPS, host & KMOD_NUM);
}

// --- the mouse ---------------------------------------------------------------------

void WindowInput::set_captured(bool captured) {
  captured_ = captured;
  pc_.forget_motion();
  pc_.forget_pointer();
}

// Only the pointer over the picture moves the mouse: the bars and the world
// outside the window do not.
void WindowInput::place_pointer(const ViewRect& view, int wx, int wy) {
  if (over_the_picture(mickey_point(view, wx, wy))) pc_.follow_pointer(view, wx, wy);
  else pc_.forget_pointer();
}

void WindowInput::pointer_at(const ViewRect& view, int wx, int wy) {
  pc_.forget_pointer();
  place_pointer(view, wx, wy);
}

void WindowInput::motion(const SDL_MouseMotionEvent& event, const ViewRect& view) {
  if (captured_) pc_.move_by(view, event.xrel, event.yrel);
  else place_pointer(view, event.x, event.y);
}

void WindowInput::button(const SDL_MouseButtonEvent& event, const ViewRect& view) {
  std::uint16_t bit = button_bit(event.button);
  if (!bit) return;
  if (event.state == SDL_PRESSED) {
    if (!captured_) place_pointer(view, event.x, event.y);
    buttons_ |= bit;
  } else {
    buttons_ &= ~bit;
  }
  if (held_buttons_ && held_buttons_->count == int(held_buttons_->masks.size()))
    give_held_buttons();
  if (!held_buttons_) held_buttons_ = HeldButtons{};
  held_buttons_->timestamp = event.timestamp;
  held_buttons_->real_ns = real_now_ns();
  held_buttons_->masks[std::size_t(held_buttons_->count++)] = buttons_;
}

void WindowInput::give_held_buttons() {
  if (!held_buttons_) return;
  const HeldButtons held = *held_buttons_;
  held_buttons_.reset();
  for (int i = 0; i < held.count; ++i) pc_.set_buttons(held.masks[std::size_t(i)]);
}

}  // namespace front

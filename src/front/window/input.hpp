// The host's keyboard and mouse as the PC's, for the window front.
//
// Keys: a host key goes down as the PC key at its place on a US keyboard
// (front/window/keys.hpp), with the character the host's text event gives it;
// the PC repeats held keys itself, at its typematic rate. A key the player
// bound to an action (front/bindings.hpp) goes down as the action's PC key
// instead, its word the BIOS's for the modifiers held, and a key taken from
// its action sends nothing; a Shift, Ctrl or Alt key bound elsewhere no
// longer counts as one for the other keys. Keys the front takes for itself
// (Alt+Enter and F11, F12, Ctrl+F10, F1) never reach the PC. The
// pads (front/window/pad.hpp) hold PC keys through hold_pc_key and
// let_go_pc_key; a PC key held by several host keys or pad controls goes up
// with the last.
//
// Mouse: without capture the driver's pointer follows the host's pointer
// while it is over the picture, and that motion counts as mickeys; the bars,
// the world outside the window, and leaving or entering give no motion. With
// capture (relative mode) every motion counts, at the picture's scale.
// Button changes of one host timestamp reach the PC at one moment, as one
// change to the driver (mouse.hpp): a change waits, with those that follow
// it, until no more can come with the last one's timestamp (SDL's clock has
// passed it), a millisecond at most.
//
// Every input the PC receives from the window goes through the fronts'
// PC-input adapter (front/pc_input.hpp), at the emulated moment it is
// applied. WindowFront owns one and passes it the SDL events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "front/bindings.hpp"
#include "front/pc_input.hpp"
#include "front/view.hpp"

struct SDL_KeyboardEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseButtonEvent;

namespace front {

class WindowInput {
 public:
  // How long a key press waits for the host's text event with its character.
  static constexpr std::uint64_t kTextWaitNs = 30'000'000;

  enum class HostKey { kFullscreen, kScreenshot, kCapture, kSettings };
  explicit WindowInput(std::function<void(HostKey)> on_host_key)
      : on_host_key_(std::move(on_host_key)) {}

  // The player's bindings the keys follow from now on (null: every key at
  // its place); the caller keeps them alive meanwhile.
  void use_bindings(const Bindings* bindings) { bindings_ = bindings; }

  void key_down(const SDL_KeyboardEvent& event);
  void key_up(const SDL_KeyboardEvent& event);
  void text(const char* utf8);
  // `view`: where the picture lies, in the events' window coordinates.
  void motion(const SDL_MouseMotionEvent& event, const ViewRect& view);
  void button(const SDL_MouseButtonEvent& event, const ViewRect& view);

  // The host's pointer left, entered, or the picture moved: the next place
  // it is seen at starts afresh, with no motion.
  void forget_pointer() { pc_.forget_pointer(); }
  // The host's pointer is at (wx, wy), seen afresh (the picture moved under
  // it, or the PC stood still while it moved): the driver's pointer goes
  // there, with no motion.
  void pointer_at(const ViewRect& view, int wx, int wy);
  void set_captured(bool captured);
  bool captured() const { return captured_; }

  // Input held back whose wait is over goes in: a key still waiting for its
  // text event after kTextWaitNs as it is, button changes once SDL's clock
  // has passed the last one's timestamp. Called when SDL's queue has just
  // been emptied. When the next wait ends (real time).
  void flush_waiting_input(std::uint64_t real_ns);
  std::optional<std::uint64_t> input_wait_ends() const;

  // Everything held goes up (focus lost, the window closed).
  void release_everything();
  // The PC's Caps Lock and Num Lock as the host has them.
  void match_lock_keys();

  // A pad control holds a PC key down, or lets it go.
  void hold_pc_key(std::uint8_t scan_code, std::uint16_t word);
  void let_go_pc_key(std::uint8_t scan_code);

 private:
  struct PendingKey {  // a key press waiting for its text event
    std::uint8_t scan_code;
    std::uint16_t mods;
    std::int32_t keycode;
    std::uint64_t real_ns;
  };
  struct HeldButtons {  // button changes not given yet, the last one's timestamp
    std::uint32_t timestamp = 0;
    std::uint64_t real_ns = 0;  // when the last came
    std::array<std::uint16_t, 8> masks{};
    int count = 0;
  };
  bool take_host_key(int sdl_scancode, std::uint16_t mods);
  // What the host key at `code` sends under the bindings.
  Bindings::KeyRoute route(int sdl_scancode) const;
  void flush_pending_key();
  void give_held_buttons();
  void place_pointer(const ViewRect& view, int wx, int wy);

  std::function<void(HostKey)> on_host_key_;
  PcInput pc_;

  const Bindings* bindings_ = nullptr;
  std::array<bool, 512> host_down_{};   // by SDL scancode: down and given to the PC
  std::array<std::uint8_t, 512> sent_{};  // by SDL scancode: the PC key it holds down (0: none)
  std::uint16_t unbound_mods_ = 0;  // the SDL modifier bits of modifier keys bound elsewhere, held
  std::array<bool, 512> host_taken_{};  // by SDL scancode: a host key, down
  std::optional<PendingKey> pending_;
  bool swallow_text_ = false;  // the text event of a host key repeat, or of a key that typed no text

  std::uint16_t buttons_ = 0;  // as the host holds them
  std::optional<HeldButtons> held_buttons_;
  bool captured_ = false;
};

}  // namespace front

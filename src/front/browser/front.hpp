// The browser front (Emscripten): shows the mode-13h screen on the page's
// canvas, feeds the page's keyboard and pointer events to the PC's keyboard
// and mouse driver, and paces the emulated clock against real time, sleeping
// (ASYNCIFY) whenever the PC is ahead, so that the tab stays nearly idle.
//
// The machine calls it (pc/front.hpp): open_display/close_display on mode
// sync when the emulated clock reaches the wake time sync returned last,
// wait_for_input when the program waits for a key, saved_files_changed when
// HSCR.DAT was written (what changed is stored in IndexedDB then),
// refresh_saved_files before it is read (what another tab stored is brought
// in), lock_saved_files and unlock_saved_files around the program's lock (the
// Web Lock all the page's tabs share). run_browser (launch/browser.cpp) owns
// it for the run.
//
// Besides the keyboard and the pointer, the page sends a pad's controls (its
// touch controls: pad_keys.hpp, with the keys the program names for A, B and
// X), the actions the Gamepad API's pads are bound to in the page's settings
// (each the PC key the action is, as front/bindings.hpp has them), and text
// typed into its text field. While
// the program is blocked in a key wait (it waits for text), the page is told
// so, to offer that field to a player without a keyboard.
//
// The page's script (web/page.js) queues the events and keeps the pause
// state: while the tab is hidden or the canvas has lost the focus, the PC's
// clock stands still inside sync or wait_for_input and every held key and
// button is let go; the page shows the pause over the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "front/bindings.hpp"
#include "front/paced_front.hpp"
#include "front/pad_keys.hpp"
#include "front/pc_input.hpp"
#include "pc/keyboard.hpp"
#include "pc/program.hpp"

namespace front {

// The page's saves: HSCR.DAT brought back from the browser's storage into
// `directory`. Called by run_browser before power-on.
void load_page_saves(const char* directory);
// The program has ended (or never started, for a bad address): the page
// says so and offers to start again; a scripted run's page has no say.
void tell_page_ended(int status);
// The keyboard's typematic setting the player keeps in the page's settings
// (web/settings.js), for power-on; the PC's own without one.
pc::Typematic page_typematic();

class BrowserFront : public PacedFront {
 public:
  // sync is asked for again after this much emulated time, and presents
  // what changed; input does not wait for it, it ends a sleep at once. When
  // neither the screen nor the input has changed for kQuietAfterNs (a menu
  // waiting for the player), the steps are longer: the tab wakes less often.
  static constexpr std::uint64_t kSyncStepNs = 16'000'000;
  static constexpr std::uint64_t kQuietSyncStepNs = 100'000'000;
  static constexpr std::uint64_t kQuietAfterNs = 1'000'000'000;
  // Sleeps shorter than this are not worth a trip through the browser.
  static constexpr std::uint64_t kMinSleepNs = 1'000'000;
  // The canvas is drawn at most this often (a display's usual rate).
  static constexpr std::uint64_t kPresentIntervalNs = 1'000'000'000 / 60;
  // A program blocked in a key wait looks again at least this often.
  static constexpr std::uint64_t kIdleWaitNs = 250'000'000;

  // The key wait counts as over once the program has not been in one for
  // this long: a prompt redrawing between two keys is still waiting.
  static constexpr std::uint64_t kKeyWaitOverNs = 500'000'000;

  // From what the program says of itself: the keys it takes with Alt, which
  // the page keeps from the browser; the keys of a pad's face buttons; the
  // longest text its prompts keep, the page's text field's limit; its
  // controls, which the page's settings let the player bind to keys of
  // their own.
  explicit BrowserFront(const pc::ProgramInfo& info);

  bool open_display() override;
  void close_display() override;
  void saved_files_changed() override;
  void refresh_saved_files() override;
  bool lock_saved_files() override;
  void unlock_saved_files() override;
  // A replay's viewer holds the PC still while `held()` is true: the page's
  // events are looked at and the canvas presented meanwhile.
  void hold_while(const std::function<bool()>& held);

 private:
  // The host's part of the pacing (paced_front.hpp).
  std::uint64_t real_now() const override;
  bool display_open() const override { return display_open_; }
  bool pump() override;
  void look_at_events() override;
  void maybe_present(std::uint64_t real_ns) override;
  void sleep_until_due() override;
  void wait_for_key(std::uint64_t real_deadline) override;

  // Events and the pause.
  void wait_for_event(std::uint64_t real_deadline);
  void pause_while_away();
  void on_key_down(int key, int text, int modifiers);
  void on_key_up(int key);
  void on_pad(int control, bool down);
  void on_pad_action(int action, bool down);
  void on_text(int code_point);
  void tell_key_wait(bool waiting);
  void on_pointer_at(int x, int y, int width, int height);
  void on_pointer_by(int dx, int dy, int width, int height);
  bool on_button(int bit, bool down);  // true when the buttons changed
  void release_everything();
  void match_lock_keys(int modifiers);

  bool display_open_ = false;
  PcInput pc_;
  std::vector<bool> key_down_;  // by the page's key number (browser_keys())
  std::uint16_t buttons_ = 0;   // as the page's pointer holds them
  const pc::PadButtons pad_;
  std::array<int, kPadKeyControls> pad_holds_{};  // by the page's touch controls
  std::vector<BoundAction> actions_;  // the program's, by the page's action number
  std::vector<int> action_holds_;     // by the page's pads
  bool key_wait_told_ = false;
  std::uint64_t last_key_wait_ns_ = 0;  // real time
};

}  // namespace front

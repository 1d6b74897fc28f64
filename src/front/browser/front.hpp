// The browser front (Emscripten): shows the mode-13h screen on the page's
// canvas, feeds the page's keyboard and pointer events to the PC's keyboard
// and mouse driver, and paces the emulated clock against real time, sleeping
// (ASYNCIFY) whenever the PC is ahead, so that the tab stays nearly idle.
//
// The machine calls it (front.hpp): open_display/close_display on mode sets,
// sync when the emulated clock reaches the wake time sync returned last,
// wait_for_input when the program waits for a key, saved_files_changed when
// HSCR.DAT was written (what changed is stored in IndexedDB then),
// refresh_saved_files before it is read (what another tab stored is brought
// in), lock_saved_files and unlock_saved_files around the program's lock
// (the Web Lock all the page's tabs share). run_browser (launch/browser.cpp) owns
// it for the run.
//
// The page's script (web/page.js) queues the events and keeps the pause
// state: while the tab is hidden or the canvas has lost the focus, the PC's
// clock stands still inside sync or wait_for_input and every held key and
// button is let go; the page shows the pause over the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "front/image.hpp"
#include "front/pacing.hpp"
#include "front/view.hpp"
#include "pc/front.hpp"

namespace front {

class BrowserFront : public pc::Front {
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

  BrowserFront();

  // Called by run_browser right after power-on: the emulated clock's present
  // time is real time now.
  void start_clock();

  bool open_display() override;
  void close_display() override;
  std::uint64_t sync(std::uint64_t now_ns) override;
  void wait_for_input() override;
  void saved_files_changed() override;
  void refresh_saved_files() override;
  bool lock_saved_files() override;
  void unlock_saved_files() override;

 private:
  struct CursorState {
    bool visible = false;
    int x = 0, y = 0;  // screen pixels
    bool operator==(const CursorState&) const = default;
  };

  static std::uint64_t real_now();

  // Events and the pause. pump is true when input arrived.
  bool pump();
  void wait_for_event(std::uint64_t real_deadline);
  void sleep_until(std::uint64_t real_deadline);
  void pause_while_away();
  void on_key_down(int key, int text, int modifiers);
  void on_key_up(int key);
  void on_pointer_at(int x, int y, int width, int height);
  void on_pointer_by(int dx, int dy, int width, int height);
  bool on_button(int bit, bool down);  // true when the buttons changed
  void release_everything();
  void match_lock_keys(int modifiers);

  // Presenting.
  CursorState cursor_state() const;
  void maybe_present(std::uint64_t real_ns);
  void present(const CursorState& cursor);

  bool display_open_ = false;

  // What was presented last, to present again only on a change.
  std::vector<std::uint8_t> last_frame_;
  std::uint32_t last_dac_generation_ = 0;
  CursorState last_cursor_;
  bool force_present_ = true;
  std::uint64_t next_check_ns_ = 0;  // real time of the next change check
  bool unchecked_ = true;            // the image may have changed since
  ColourTable colours_{};            // RGBA in memory order, as ImageData holds it
  std::uint32_t colours_generation_ = 0;
  bool colours_valid_ = false;
  std::vector<std::uint32_t> image_;

  // Keyboard: by the page's key number (browser_keys()) and by PC scan code.
  std::vector<bool> key_down_;
  std::array<std::uint8_t, 128> pc_down_{};

  // Mouse.
  MickeyCounter mickeys_;
  std::optional<MickeyPoint> last_pointer_;
  std::uint16_t buttons_ = 0;

  Pacer pacer_;
  std::uint64_t last_activity_ns_ = 0;  // real time of the last input or change on screen
  std::uint64_t idle_clock_ns_ = ~std::uint64_t(0);  // the clock when a key wait ended
};

}  // namespace front

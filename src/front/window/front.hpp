// The window front (SDL2): shows the mode-13h screen in a window, feeds the
// host's keyboard, mouse and pads to the PC, and paces the emulated clock
// against real time so that the program runs at the virtual PC's speed and
// leaves the host's CPU nearly idle.
//
// The machine calls it (pc/front.hpp): open_display/close_display on mode
// sync when the emulated clock reaches the wake time sync returned last,
// wait_for_input when the program waits for a key. run_window
// (launch/window.cpp) owns it for the run.
//
// Between syncs the host sleeps in SDL's event wait, so input is handled as
// soon as it comes and the host does nothing while nothing happens; the
// screen is compared with what was presented at most at the display's rate,
// and presented when it changed. While the window is in the background the
// whole PC stands still (front/window/focus.hpp).
//
// The parts, beside this file: video (SDL's video driver, how to draw),
// screen (the window and drawing into it), input (keyboard and mouse), pad
// (pads), focus (the pause), notice (the front's messages); and the fronts'
// shared pacing and image (src/front).
//
// Host keys, never seen by the PC: Alt+Enter and F11 toggle fullscreen, F12
// writes a screenshot (zelbrock-0001.png, ...) to the screenshot directory
// (WindowOptions), Ctrl+F10 captures the mouse (relative motion only) and
// releases it, F1 (or a pad's Guide button) opens the settings screen,
// during which the PC stands still as in the focus pause
// (front/window/settings_screen.hpp). Where the screenshot went, or that a
// score could not be saved (file_messages.hpp), a notice in the window says
// as well as stderr.
//
// The player's settings (front/settings.hpp) say where the window opens,
// how the picture is shown and which host keys and pad controls send which
// PC keys; the front keeps them up to date with the window's place as the
// player moves it, and hands them back when the screen changed them.
//
// One arrow: over the picture the pointer is the PC's, the driver's cursor,
// a pointer the program draws itself (a menu), or none at all (a game in
// play), as a PC's monitor shows it; so the desktop's arrow is hidden there
// while the PC's mouse follows it. It shows over the bars, during the focus
// pause, and when the PC's mouse follows nothing of the host's (no driver,
// a disabled one, a replay).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "front/paced_front.hpp"
#include "front/window/focus.hpp"
#include "front/window/input.hpp"
#include "front/window/notice.hpp"
#include "front/window/pad.hpp"
#include "front/window/screen.hpp"
#include "front/window/settings_screen.hpp"
#include "pc/program.hpp"

union SDL_Event;
struct SDL_WindowEvent;

namespace front {

class WindowViewer;

struct WindowOptions {
  bool focus_pause = true;  // --no-focus-pause: false
  std::string replay_name;  // --replay, --watch: the script shown, named in the title
  // Where F12 writes its screenshots, asked at each press (a pictures
  // directory made meanwhile counts); by default the save directory.
  std::function<std::string()> screenshot_directory;
  pc::PadButtons pad;  // what the program's pad buttons type
  Settings settings;   // the player's
  // Called when the player closes the settings screen having changed
  // something, with the settings as they are now, to keep them: what went
  // wrong, when they could not be kept (a notice says it).
  std::function<std::optional<std::string>(const Settings&)> settings_changed;
};

class WindowFront : public PacedFront {
 public:
  // sync is asked for again after this much emulated time, to pace the PC
  // and look at the screen; input does not wait for it (the host's sleep
  // ends when input comes). When neither the screen nor the input has
  // changed for kQuietAfterNs (a menu waiting for the player), the steps
  // are longer and the host wakes less often.
  static constexpr std::uint64_t kSyncStepNs = 1'000'000'000 / 70;
  static constexpr std::uint64_t kQuietSyncStepNs = 100'000'000;
  static constexpr std::uint64_t kQuietAfterNs = 1'000'000'000;
  // No sleep shorter than this.
  static constexpr std::uint64_t kMinSleepNs = 200'000;

  struct Stats {
    std::uint64_t presents = 0, syncs = 0, clock_jumps = 0, pauses = 0;
    std::uint64_t real_ns = 0;  // since start_clock
    std::string drawing;        // "surface" or the renderer's name
  };

  explicit WindowFront(WindowOptions options = {});
  ~WindowFront() override;
  WindowFront(const WindowFront&) = delete;
  WindowFront& operator=(const WindowFront&) = delete;

  bool open_display() override;
  void close_display() override;

  Stats stats() const;
  // The player's settings as they are now: the window's place as the player
  // last left it, what the settings screen changed.
  const Settings& settings() const { return settings_; }
  // The program asked for the graphics mode and no display could be opened.
  bool display_failed() const { return display_failed_; }

  // --- for a replay's viewer (front/window/viewer.hpp) --------------------------
  // Its controls take the player's keys and mouse first, and are drawn over
  // the picture; null: none (a taken-over replay plays on as a game).
  void set_viewer(WindowViewer* viewer) { viewer_ = viewer; }
  // The PC stands still while `held()` is true: events are handled and the
  // picture presented, as in the focus pause, without its dimming.
  void hold_while(const std::function<bool()>& held);
  // Looks at the host's events now (a seek under way).
  void look_at_events_now() { pump(); }
  // The next present is whole (the viewer's controls changed).
  void redraw() { presenter_.force(); }
  // A notice in the window, as for a screenshot.
  void tell(const std::string& text) { notify(text, WindowNotice::Kind::kInfo); }
  // The replay named in the title: none once a player has taken it over
  // (`note` then says what the window shows).
  void retitle(std::string replay_name, std::string note);

 private:
  // The host's part of the pacing (paced_front.hpp).
  std::uint64_t real_now() const override { return real_now_ns(); }
  bool display_open() const override { return screen_.is_open(); }
  bool pump() override;
  void look_at_events() override;
  void maybe_present(std::uint64_t real_ns) override;
  void sleep_until_due() override;
  void wait_for_key(std::uint64_t real_deadline) override { wait_for_events(real_deadline); }

  // Events.
  bool wait_for_events(std::uint64_t real_deadline);
  bool wait_once(std::uint64_t real_deadline);
  bool next_held_event(int wait_ms);
  void handle(const SDL_Event& event);
  void on_window_event(const SDL_WindowEvent& event);
  bool pointer_leaves_next() const;
  void pointer_seen_at(int x, int y);
  void place_pointer_afresh();
  void on_host_key(WindowInput::HostKey key);
  void hold_while_unfocused();
  // The settings screen: the PC stands still while it is open.
  void hold_for_settings();
  void settings_input(const SDL_Event& event);
  bool pad_pressed(int control);
  // The window moved or changed size: the player's place, once the desktop
  // has placed the new window.
  void note_place();
  void check_window_still_there();
  void toggle_capture();
  std::string title() const;

  // The desktop's arrow: hidden over the picture while the PC's mouse follows it.
  void show_one_arrow();
  // A notice in the window (front/window/notice.hpp).
  void notify(const std::string& text, WindowNotice::Kind kind);

  // Presenting.
  void present();
  void save_screenshot();

  bool video_ready_ = false;
  bool display_failed_ = false;
  WindowScreen screen_;
  WindowInput input_;
  PadInput pads_;
  FocusPause focus_;
  bool holding_ = false;  // in the focus pause or the settings: input is not the PC's
  Settings settings_;
  const std::function<std::optional<std::string>(const Settings&)> settings_changed_;
  std::optional<SettingsScreen> settings_screen_;
  bool settings_wanted_ = false;       // F1 or Guide came: open the screen after the events
  std::uint64_t place_settled_ns_ = 0;  // real time from which moves are the player's
  std::string replay_name_, title_note_;
  WindowViewer* viewer_ = nullptr;
  const std::function<std::string()> screenshot_directory_;
  WindowNotice notice_;
  // The desktop's pointer, as last seen in the window (nothing once it left).
  std::optional<WindowScreen::Point> pointer_seen_;
  bool pointer_over_picture_ = false;  // and over the picture then
  int host_arrow_ = -1;                // SDL_ENABLE or SDL_DISABLE as set, -1 for not yet
  std::uint64_t next_window_look_ns_ = 0;  // real time to ask whether the window is still there

  bool presented_paused_ = false;   // the last present showed the pause
  std::uint64_t next_pump_ns_ = 0;  // real time by which to look at events again
  std::uint64_t last_woken_ns_ = 0;  // real time input last ended a sleep
  Stats stats_;
};

}  // namespace front

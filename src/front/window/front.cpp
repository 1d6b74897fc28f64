#include "front/window/front.hpp"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "front/physical_keys.hpp"
#include "front/window/video.hpp"
#include "front/window/viewer.hpp"
#include "pc/file_messages.hpp"
#include "pc/input_tap.hpp"
#include "pc/machine.hpp"
#include "session/png.hpp"

namespace front {

namespace {
constexpr std::uint64_t kMs = 1'000'000;
// A program blocked in a key wait with nothing to show sleeps this long at
// most before looking again.
constexpr std::uint64_t kIdleWaitNs = 250 * kMs;
// With a joystick plugged in, SDL's own event wait polls every millisecond;
// the front then sleeps this long between looks at the events instead.
constexpr std::uint64_t kPadPollNs = 5 * kMs;
constexpr int kPausedWaitMs = 500;
// A replay's viewer holding the PC still looks at its controls this often.
constexpr int kViewerWaitMs = 50;
// How often a window that is not drawn into (a still picture, the pause) is
// asked after: another client may have destroyed it.
constexpr std::uint64_t kLookForWindowNs = 500 * kMs;
constexpr const char* kTitle = "Zelbrock";
// A new window's first moves and sizes are the desktop placing it.
constexpr std::uint64_t kPlacingNs = 1'000'000'000;

bool is_input(std::uint32_t type) {
  switch (type) {
    case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
    case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP: case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}
}  // namespace

WindowFront::WindowFront(WindowOptions options)
    : PacedFront({kSyncStepNs, kQuietSyncStepNs, kQuietAfterNs, kMinSleepNs, kIdleWaitNs},
                 argb_colours,
                 "the program waits for a key in text mode, where the window front has no keyboard"),
      input_([this](WindowInput::HostKey key) { on_host_key(key); }),
      pads_(input_, options.pad),
      focus_(options.focus_pause),
      settings_(std::move(options.settings)),
      settings_changed_(std::move(options.settings_changed)),
      replay_name_(options.replay_name),
      screenshot_directory_(options.screenshot_directory) {
  input_.use_bindings(&settings_.bindings);
  pads_.use_bindings(&settings_.bindings);
  pads_.on_press([this](int control) { return pad_pressed(control); });
  screen_.set_picture(settings_.picture, settings_.scanlines);
  pc::set_save_lost_listener([this](const std::string& path, const std::string& reason) {
    notify("Your score could not be saved: " + path + ": " + reason, WindowNotice::Kind::kWarning);
  });
}

WindowFront::~WindowFront() {
  pc::set_save_lost_listener(nullptr);
  bool destroyed_from_outside = screen_.destroyed();
  close_display();
  // SDL's X11 teardown puts Xlib's default error handler back before it
  // closes its connections, and the errors of requests already sent to the
  // gone window would then end the process with status 1. The process ends
  // right after this; the connections close with it.
  if (destroyed_from_outside) return;
  pads_.stop();
  if (video_ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

WindowFront::Stats WindowFront::stats() const {
  Stats s = stats_;
  s.syncs = syncs_;
  s.clock_jumps = clock_jumps_;
  s.real_ns = real_now_ns() - started_ns_;
  return s;
}

// --- the display ---------------------------------------------------------------

bool WindowFront::open_display() {
  if (screen_.is_open()) return true;
  if (!video_ready_) {
    if (!start_video()) {
      display_failed_ = true;
      return false;
    }
    video_ready_ = true;
    pads_.start();
  }
  if (!screen_.open(title().c_str(), settings_.window)) {
    display_failed_ = true;
    return false;
  }
  place_settled_ns_ = real_now_ns() + kPlacingNs;
  stats_.drawing = screen_.drawing_name();
  focus_.focus_gained();  // a new window: no pause of the one before holds
  SDL_StartTextInput();
  input_.match_lock_keys();
  input_.forget_pointer();
  pointer_seen_.reset();
  pointer_over_picture_ = false;
  host_arrow_ = -1;
  presenter_.restart();
  return true;
}

void WindowFront::close_display() {
  if (!screen_.is_open()) return;
  bool destroyed_from_outside = screen_.destroyed();
  if (input_.captured() && !destroyed_from_outside) toggle_capture();
  input_.release_everything();
  pads_.forget_held();
  screen_.close();
  if (!destroyed_from_outside) SDL_StopTextInput();
}

// --- pacing --------------------------------------------------------------------

// While the PC runs behind real time, no sleep looks at the events: sync
// looks at them, at the rate of presents.
void WindowFront::look_at_events() {
  if (real_now_ns() >= next_pump_ns_) pump();
}

// Input that comes while the PC sleeps reaches it at once, and ends the sleep
// so that the program takes it at once; but once a sync step of real time at
// most, else a mouse that sends a thousand events a second would hurry the
// program on by a step an event. Input sooner than that waits for the step
// to be over.
void WindowFront::sleep_until_due() {
  bool input_came = false;
  for (;;) {
    const std::uint64_t due = pacer_.real_for(pc::machine().clock.now_ns());
    const std::uint64_t until = input_came ? std::min(due, last_woken_ns_ + kSyncStepNs) : due;
    if (real_now_ns() + kMinSleepNs > until) break;
    input_came = wait_for_events(until) || input_came;
  }
  if (input_came) last_woken_ns_ = real_now_ns();
}

// --- events --------------------------------------------------------------------

bool WindowFront::pump() {
  if (!video_ready_) return false;
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handle(event);
    any = true;
  }
  std::uint64_t real = real_now_ns();
  input_.flush_waiting_input(real);
  next_pump_ns_ = real + screen_.present_interval_ns();
  check_window_still_there();
  show_one_arrow();
  if (settings_wanted_ && !holding_) hold_for_settings();
  // (A window closed since may still report its focus lost: no pause then.)
  if (focus_.pausing() && !holding_ && screen_.is_open()) hold_while_unfocused();
  return any;
}

// Sleeps until `real_deadline`, or less when input comes (it is then handed
// to the PC at once): true then. The program does not run meanwhile, so a
// change check that falls due during the sleep is made before it instead:
// one look at the screen and at most one present per sync.
bool WindowFront::wait_for_events(std::uint64_t real_deadline) {
  for (;;) {
    std::uint64_t real = real_now_ns();
    if (presenter_.unchecked() && presenter_.next_check_ns() < real_deadline)
      presenter_.check_at(real);
    maybe_present(real);
    if (real + kMinSleepNs > real_deadline) return false;
    std::uint64_t until = real_deadline;
    if (auto held = input_.input_wait_ends()) until = std::min(until, std::max(*held, real + kMinSleepNs));
    if (wait_once(until)) return true;
  }
}

// One sleep until `real_deadline` at the latest: true when events came.
bool WindowFront::wait_once(std::uint64_t real_deadline) {
  std::uint64_t real = real_now_ns();
  if (real_deadline <= real) return false;
  std::uint64_t left = real_deadline - real;
  if (!video_ready_) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    return false;
  }
  if (SDL_NumJoysticks() > 0) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(left, kPadPollNs)));
    return pump();
  }
  // Whole milliseconds, rounded up: waking a little late costs nothing, as
  // the pacing is one fixed mapping of the clocks.
  int ms = int(std::min<std::uint64_t>((left + kMs - 1) / kMs, 1000));
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, ms)) {  // it looked at the events too
    std::uint64_t now = real_now_ns();
    input_.flush_waiting_input(now);
    next_pump_ns_ = now + screen_.present_interval_ns();
    check_window_still_there();
    return false;
  }
  handle(event);
  pump();
  return true;
}

// One turn of a hold (the focus pause, the settings screen, a replay's
// viewer), where the PC stands still: the next event handled, waited for up
// to `wait_ms` (pads are polled, as SDL cannot wait on them); then the
// window looked at. True when an event came.
bool WindowFront::next_held_event(int wait_ms) {
  SDL_Event event;
  const bool pads = SDL_NumJoysticks() > 0;
  const bool got = pads ? SDL_PollEvent(&event) != 0 : SDL_WaitEventTimeout(&event, wait_ms) != 0;
  if (got) handle(event);
  else if (pads) std::this_thread::sleep_for(std::chrono::nanoseconds(kPadPollNs));
  check_window_still_there();
  return got;
}

void WindowFront::handle(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION && !input_.captured())
    pointer_seen_at(event.motion.x, event.motion.y);
  // The settings screen, once open, takes the input before a replay's viewer.
  if (viewer_ && !settings_screen_ && viewer_->handle(event, screen_.pointer_view(), real_now_ns()))
    return;
  if (event.type == SDL_MOUSEBUTTONDOWN) screen_.clicked();
  if (is_input(event.type)) {
    if (settings_screen_) {
      settings_input(event);
      return;
    }
    if (holding_) return;  // the player is away
    note_activity();
  }
  if (pads_.handle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      pc::end_run(0, "the window was closed");
    case SDL_WINDOWEVENT:
      on_window_event(event.window);
      break;
    case SDL_KEYDOWN:
      input_.key_down(event.key);
      break;
    case SDL_KEYUP:
      input_.key_up(event.key);
      break;
    case SDL_TEXTINPUT:
      input_.text(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      presenter_.mark_unchecked();
      if (pointer_leaves_next()) {
        input_.forget_pointer();
        pointer_seen_.reset();
        pointer_over_picture_ = false;
      } else {
        input_.motion(event.motion, screen_.pointer_view());
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      presenter_.mark_unchecked();
      input_.button(event.button, screen_.pointer_view());
      break;
    case SDL_RENDER_TARGETS_RESET:
      presenter_.force();
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (!screen_.device_reset()) pc::end_run(1, "the window's renderer was lost");
      presenter_.force();
      break;
    default:
      break;
  }
}

void WindowFront::pointer_seen_at(int x, int y) {
  pointer_seen_ = WindowScreen::Point{x, y};
  pointer_over_picture_ = over_the_picture(mickey_point(screen_.pointer_view(), x, y));
}

// The PC's pointer goes where the desktop's now is, as if put there, with no
// motion counted: a new size or fullscreen moves the picture under a desktop
// pointer that stays where it was, and during the focus pause the mouse
// moves while the PC stands still.
void WindowFront::place_pointer_afresh() {
  input_.forget_pointer();
  if (input_.captured()) return;
  // SDL learns where the pointer is from its next motion only; the X server
  // knows now. Elsewhere the pointer is where it was last seen.
  auto at = screen_.pointer_position();
  if (!at) at = pointer_seen_;
  pointer_over_picture_ = false;
  if (!at) return;
  pointer_seen_at(at->x, at->y);
  if (!holding_) input_.pointer_at(screen_.pointer_view(), at->x, at->y);
}

// SDL reports the pointer leaving the window with a last motion to the
// window's edge, where the pointer is not (the leave comes right after it):
// that motion is no motion of the mouse.
bool WindowFront::pointer_leaves_next() const {
  if (input_.captured()) return false;
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1 &&
         next.window.event == SDL_WINDOWEVENT_LEAVE;
}

void WindowFront::on_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      pc::end_run(0, "the window was closed");
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.release_everything();
      pads_.forget_held();
      focus_.focus_lost();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focus_.focus_gained();
      input_.match_lock_keys();
      break;
    case SDL_WINDOWEVENT_ENTER:
      input_.forget_pointer();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      input_.forget_pointer();
      pointer_seen_.reset();
      pointer_over_picture_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      screen_.size_changed();
      place_pointer_afresh();  // the pointer's mapping changed, not the mouse
      presenter_.force();
      note_place();
      break;
    case SDL_WINDOWEVENT_MOVED:
      note_place();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      // Another client destroying the window unmaps it first.
      screen_.look_for_window();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      screen_.redraw();
      presenter_.force();
      break;
    default:
      break;
  }
}

void WindowFront::on_host_key(WindowInput::HostKey key) {
  switch (key) {
    case WindowInput::HostKey::kFullscreen:
      screen_.toggle_fullscreen();
      settings_.window.fullscreen = screen_.fullscreen();
      presenter_.force();
      break;
    case WindowInput::HostKey::kScreenshot:
      save_screenshot();
      break;
    case WindowInput::HostKey::kCapture:
      toggle_capture();
      break;
    case WindowInput::HostKey::kSettings:
      settings_wanted_ = true;
      break;
  }
}

bool WindowFront::pad_pressed(int control) {
  if (settings_screen_) {
    settings_screen_->pad(control, real_now_ns());
    presenter_.force();
    return true;
  }
  if (control != kSettingsPadButton) return false;
  settings_wanted_ = true;
  return true;
}

void WindowFront::note_place() {
  if (real_now_ns() < place_settled_ns_) return;
  if (auto place = screen_.windowed_place()) {
    place->fullscreen = settings_.window.fullscreen;
    settings_.window = *place;
  }
}

// Like the focus pause, with the settings screen over the picture: input is
// the screen's, the program does not run, and the clock's mapping to real
// time starts afresh when it closes. What the player changed takes effect
// then (the picture at once, to be seen), and is handed on to be kept.
void WindowFront::hold_for_settings() {
  settings_wanted_ = false;
  if (!screen_.is_open()) return;
  if (input_.captured()) toggle_capture();  // the pointer chooses on the screen
  input_.release_everything();
  pads_.forget_held();
  const Settings before = settings_;
  settings_screen_.emplace(settings_);
  holding_ = true;
  presenter_.force();
  present();
  while (!settings_screen_->closed()) {
    next_held_event(kPausedWaitMs);
    const std::uint64_t real = real_now_ns();
    if (settings_screen_->tick(real) || notice_.run_out(real)) presenter_.force();
    screen_.set_picture(settings_.picture, settings_.scanlines);
    if (presenter_.forced()) present();
  }
  settings_screen_.reset();
  holding_ = false;
  if (settings_.typematic != before.typematic)
    pc::machine().keyboard.configure_typematic(settings_.typematic, pc::machine().clock.now_ns());
  if (settings_ != before && settings_changed_)
    if (auto failure = settings_changed_(settings_)) {
      std::fprintf(stderr, "zelbrock: %s\n", failure->c_str());
      notify(*failure, WindowNotice::Kind::kWarning);
    }
  pacer_.start(pc::machine().clock.now_ns(), real_now_ns());
  place_pointer_afresh();
  presenter_.force();
  presenter_.check_at(0);
}

void WindowFront::settings_input(const SDL_Event& event) {
  if (pads_.handle(event)) return;  // through pad_pressed
  SettingsScreen& screen = *settings_screen_;
  switch (event.type) {
    case SDL_KEYDOWN:
      if (const char* code = code_for_usage(event.key.keysym.scancode))
        screen.key(code, event.key.repeat != 0, real_now_ns());
      break;
    case SDL_MOUSEBUTTONDOWN: {
      const ViewRect view = screen_.pointer_view();
      if (view.w <= 0 || view.h <= 0) break;
      const std::int64_t x = std::int64_t(event.button.x - view.x) * pc::kScreenWidth / view.w;
      const std::int64_t y = std::int64_t(event.button.y - view.y) * pc::kScreenHeight / view.h;
      if (x >= 0 && x < pc::kScreenWidth && y >= 0 && y < pc::kScreenHeight)
        screen.click(int(x), int(y), event.button.button == SDL_BUTTON_RIGHT);
      break;
    }
    case SDL_MOUSEWHEEL:
      screen.wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    default:
      return;
  }
  presenter_.force();
}

// The PC stands still: nothing calls back into the program until the window
// has the focus again; events are looked at (closing, sizes, pads plugged in)
// but input is not the PC's. The clock's mapping to real time starts afresh
// from where it stood, so the program sees no time pass.
void WindowFront::hold_while_unfocused() {
  ++stats_.pauses;
  holding_ = true;
  presenter_.force();
  present();
  while (focus_.pausing()) {
    next_held_event(kPausedWaitMs);
    if (notice_.run_out(real_now_ns())) presenter_.force();
    if (presenter_.forced() && focus_.pausing()) present();
  }
  holding_ = false;
  pacer_.start(pc::machine().clock.now_ns(), real_now_ns());
  place_pointer_afresh();
  presenter_.force();
  presenter_.check_at(0);
}

// A window destroyed by another client shows it when the front draws into
// it; one that nothing is drawn into is asked after now and then.
void WindowFront::check_window_still_there() {
  std::uint64_t real = real_now_ns();
  if (real >= next_window_look_ns_) {
    screen_.look_for_window();
    next_window_look_ns_ = real + kLookForWindowNs;
  }
  if (screen_.destroyed()) pc::end_run(0, "the window was destroyed");
}

void WindowFront::toggle_capture() {
  if (!screen_.is_open()) return;
  bool captured = !input_.captured();
  input_.set_captured(captured);
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowTitle(screen_.window(), title().c_str());
}

void WindowFront::retitle(std::string replay_name, std::string note) {
  replay_name_ = std::move(replay_name);
  title_note_ = std::move(note);
  if (screen_.is_open()) SDL_SetWindowTitle(screen_.window(), title().c_str());
}

// A replay's viewer: the PC stands still, the player's commands come
// through the events, and the controls are drawn as they change.
void WindowFront::hold_while(const std::function<bool()>& held) {
  presenter_.force();
  present();
  while (held()) {
    if (next_held_event(kViewerWaitMs)) {
      SDL_Event event;
      while (held() && SDL_PollEvent(&event)) handle(event);
    }
    const std::uint64_t real = real_now_ns();
    if (notice_.run_out(real) || (viewer_ && viewer_->wants_present(real))) presenter_.force();
    if (presenter_.forced()) present();
  }
  pacer_.start(pc::machine().clock.now_ns(), real_now_ns());
}

std::string WindowFront::title() const {
  std::string title = kTitle;
  if (!replay_name_.empty()) title += " - replay of " + replay_name_ + " (close the window to leave)";
  title += title_note_;
  if (input_.captured()) title += " - mouse captured (Ctrl+F10 releases)";
  return title;
}

void WindowFront::show_one_arrow() {
  if (!screen_.is_open()) return;
  const bool pcs_pointer =
      pointer_over_picture_ && !holding_ && replay_name_.empty() && pc::machine().mouse.enabled();
  const int wanted = pcs_pointer ? SDL_DISABLE : SDL_ENABLE;
  if (wanted == host_arrow_) return;
  SDL_ShowCursor(wanted);
  host_arrow_ = wanted;
}

void WindowFront::notify(const std::string& text, WindowNotice::Kind kind) {
  notice_.show(text, kind, real_now_ns());
  presenter_.force();
}

// --- presenting ----------------------------------------------------------------

void WindowFront::maybe_present(std::uint64_t real_ns) {
  if (!screen_.is_open()) return;
  show_one_arrow();  // the program may have shown, hidden or disabled the driver's cursor
  if (notice_.run_out(real_ns) || (viewer_ && viewer_->wants_present(real_ns))) presenter_.force();
  if (!presenter_.check_due(real_ns)) return;
  presenter_.checked(real_ns, screen_.present_interval_ns());
  present();
}

void WindowFront::present() {
  if (!screen_.is_open()) return;
  const CursorState cursor = driver_cursor();
  ScreenRows changed = presenter_.changed_rows(cursor, holding_ != presented_paused_);
  if (changed.none()) return;
  // The notice and the viewer's controls darken their rows afresh: they
  // hold the picture again first.
  const int overlay_row = std::min(notice_.showing() ? notice_.first_row() : pc::kScreenHeight,
                                   viewer_ ? viewer_->first_row(real_now_ns()) : pc::kScreenHeight);
  for (int y = overlay_row; y < pc::kScreenHeight; ++y) changed.set(std::size_t(y));
  presenter_.draw(changed, cursor);
  std::uint32_t* image = presenter_.image();
  if (settings_screen_) settings_screen_->draw(image);
  else if (holding_) FocusPause::draw(image);
  if (viewer_) viewer_->draw(image, real_now_ns());
  notice_.draw(image);
  show_one_arrow();

  if (!screen_.present(image, changed)) return;
  presenter_.presented(cursor);
  presented_paused_ = holding_;
  ++stats_.presents;
  note_activity();
  check_window_still_there();
}

void WindowFront::save_screenshot() {
  if (!screen_.is_open()) return;
  const std::filesystem::path directory =
      screenshot_directory_ ? screenshot_directory_() : pc::machine().directories.save;
  for (int n = 1; n <= 9999; ++n) {
    char file_name[32];
    std::snprintf(file_name, sizeof file_name, "zelbrock-%04d.png", n);
    const std::string name = (directory / file_name).string();
    std::error_code error;  // a name that is taken, even by a dangling link, is passed over
    if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) continue;
    errno = 0;
    if (session::write_screen_png(name)) {
      std::fprintf(stderr, "zelbrock: screenshot %s\n", name.c_str());
      notify("Screenshot saved: " + name, WindowNotice::Kind::kInfo);
      if (pc::InputTap* tap = pc::input_tap())
        tap->snapshot_taken(std::filesystem::path(file_name).stem());
    } else {
      const std::string reason = errno ? std::strerror(errno) : "the file could not be written";
      std::fprintf(stderr, "zelbrock: cannot write the screenshot %s: %s\n", name.c_str(),
                   reason.c_str());
      notify("Screenshot not saved: " + name + ": " + reason, WindowNotice::Kind::kWarning);
    }
    return;
  }
  std::fprintf(stderr, "zelbrock: no free screenshot name left in %s\n", directory.c_str());
  notify("Screenshot not saved: no free name left in " + directory.string(),
         WindowNotice::Kind::kWarning);
}

}  // namespace front

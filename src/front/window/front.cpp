#include "front/window/front.hpp"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "front/window/video.hpp"
#include "launch/file_places.hpp"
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
// How often a window that is not drawn into (a still picture, the pause) is
// asked after: another client may have destroyed it.
constexpr std::uint64_t kLookForWindowNs = 500 * kMs;
constexpr const char* kTitle = "Zelbrock";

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
    : input_([this](WindowInput::HostKey key) { on_host_key(key); }),
      pads_(input_),
      focus_(options.focus_pause),
      replay_name_(options.replay_name),
      last_frame_(pc::kScreenBytes),
      image_(pc::kScreenBytes) {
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

void WindowFront::start_clock() {
  real_start_ns_ = last_activity_ns_ = real_now_ns();
  pacer_.start(pc::machine().clock.now_ns(), real_start_ns_);
}

WindowFront::Stats WindowFront::stats() const {
  Stats s = stats_;
  s.real_ns = real_now_ns() - real_start_ns_;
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
  if (!screen_.open(title().c_str())) {
    display_failed_ = true;
    return false;
  }
  stats_.drawing = screen_.drawing_name();
  focus_.focus_gained();  // a new window: no pause of the one before holds
  SDL_StartTextInput();
  input_.match_lock_keys();
  input_.forget_pointer();
  pointer_seen_.reset();
  pointer_over_picture_ = false;
  host_arrow_ = -1;
  force_present_ = true;
  unchecked_ = true;
  next_check_ns_ = 0;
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

std::uint64_t WindowFront::sync(std::uint64_t now_ns) {
  pc::Clock& clock = pc::machine().clock;
  ++stats_.syncs;
  if (now_ns != idle_clock_ns_) unchecked_ = true;  // the program ran: it may have drawn
  // While the PC runs behind real time, no sleep looks at the events: look
  // at them here, at the rate of presents.
  if (real_now_ns() >= next_pump_ns_) pump();
  maybe_present(real_now_ns());
  Pacer::Step step = pacer_.step(clock.now_ns(), real_now_ns());
  if (step.sleep_ns >= kMinSleepNs) {
    sleep_until_due();
  } else if (step.jump_to) {
    clock.jump_to(*step.jump_to);
    ++stats_.clock_jumps;
  }
  bool quiet = real_now_ns() - last_activity_ns_ >= kQuietAfterNs;
  return clock.now_ns() + (quiet ? kQuietSyncStepNs : kSyncStepNs);
}

void WindowFront::wait_for_input() {
  if (!screen_.is_open())
    pc::end_run(3,
                "the program waits for a key in text mode, where the window front has no keyboard");
  pc::Machine& m = pc::machine();
  if (m.clock.now_ns() != idle_clock_ns_) unchecked_ = true;
  pump();
  std::uint64_t real = real_now_ns();
  maybe_present(real);
  if (!m.keyboard.has_key()) {
    std::uint64_t deadline = real + kIdleWaitNs;
    if (auto repeat = m.keyboard.next_repeat_ns())
      deadline = std::min(deadline, pacer_.real_for(*repeat));
    wait_for_events(std::max(deadline, real + kMs));
  }
  // While the program waits for a key its clock follows real time exactly.
  m.clock.jump_to(pacer_.emulated_for(real_now_ns()));
  idle_clock_ns_ = m.clock.now_ns();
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
    if (unchecked_ && next_check_ns_ < real_deadline) next_check_ns_ = real;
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

void WindowFront::handle(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION && !input_.captured())
    pointer_seen_at(event.motion.x, event.motion.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) screen_.clicked();
  if (is_input(event.type)) {
    if (holding_) return;  // the player is away
    last_activity_ns_ = real_now_ns();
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
      unchecked_ = true;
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
      unchecked_ = true;
      input_.button(event.button, screen_.pointer_view());
      break;
    case SDL_RENDER_TARGETS_RESET:
      force_present_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (!screen_.device_reset()) pc::end_run(1, "the window's renderer was lost");
      force_present_ = true;
      break;
    default:
      break;
  }
}

void WindowFront::pointer_seen_at(int x, int y) {
  pointer_seen_ = WindowScreen::Point{x, y};
  MickeyPoint p = mickey_point(screen_.pointer_view(), x, y);
  pointer_over_picture_ = p.x >= 0 && p.x < pc::MouseDriver::kVirtualWidth && p.y >= 0 &&
                          p.y < 2 * pc::MouseDriver::kVirtualHeight;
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
      force_present_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      // Another client destroying the window unmaps it first.
      screen_.look_for_window();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      screen_.redraw();
      force_present_ = true;
      break;
    default:
      break;
  }
}

void WindowFront::on_host_key(WindowInput::HostKey key) {
  switch (key) {
    case WindowInput::HostKey::kFullscreen:
      screen_.toggle_fullscreen();
      force_present_ = true;
      break;
    case WindowInput::HostKey::kScreenshot:
      save_screenshot();
      break;
    case WindowInput::HostKey::kCapture:
      toggle_capture();
      break;
  }
}

// The PC stands still: nothing calls back into the program until the window
// has the focus again; events are looked at (closing, sizes, pads plugged in)
// but input is not the PC's. The clock's mapping to real time starts afresh
// from where it stood, so the program sees no time pass.
void WindowFront::hold_while_unfocused() {
  ++stats_.pauses;
  holding_ = true;
  force_present_ = true;
  present();
  while (focus_.pausing()) {
    SDL_Event event;
    bool got = SDL_NumJoysticks() > 0 ? SDL_PollEvent(&event) != 0
                                      : SDL_WaitEventTimeout(&event, kPausedWaitMs) != 0;
    if (got) handle(event);
    else if (SDL_NumJoysticks() > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(kPadPollNs));
    check_window_still_there();
    if (notice_.run_out(real_now_ns())) force_present_ = true;
    if (force_present_ && focus_.pausing()) present();
  }
  holding_ = false;
  pacer_.start(pc::machine().clock.now_ns(), real_now_ns());
  place_pointer_afresh();
  force_present_ = true;
  next_check_ns_ = 0;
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

std::string WindowFront::title() const {
  std::string title = kTitle;
  if (!replay_name_.empty()) title += " - replay of " + replay_name_ + " (close the window to leave)";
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
  force_present_ = true;
}

// --- presenting ----------------------------------------------------------------

WindowFront::CursorState WindowFront::cursor_state() const {
  const pc::MouseDriver& mouse = pc::machine().mouse;
  if (!mouse.cursor_visible()) return {};
  return {true, mouse.x() / 2, mouse.y()};
}

void WindowFront::maybe_present(std::uint64_t real_ns) {
  if (!screen_.is_open()) return;
  show_one_arrow();  // the program may have shown, hidden or disabled the driver's cursor
  if (notice_.run_out(real_ns)) force_present_ = true;
  if (!force_present_ && real_ns < next_check_ns_) return;
  next_check_ns_ = real_ns + screen_.present_interval_ns();
  unchecked_ = false;
  present();
}

void WindowFront::present() {
  if (!screen_.is_open()) return;
  const pc::Vga& vga = pc::machine().vga;
  CursorState cursor = cursor_state();
  bool whole = force_present_ || holding_ != presented_paused_ ||
               vga.dac_generation() != last_dac_generation_ || !colours_valid_;
  ScreenRows changed;
  if (whole) {
    changed.set();
  } else {
    for (int y = 0; y < pc::kScreenHeight; ++y)
      if (std::memcmp(pc::video_memory + y * pc::kScreenWidth,
                      last_frame_.data() + y * pc::kScreenWidth, pc::kScreenWidth) != 0)
        changed.set(std::size_t(y));
    auto cursor_rows = [&](const CursorState& c) {
      if (!c.visible) return;
      for (int y = std::max(c.y, 0); y < std::min(c.y + kCursorHeight, pc::kScreenHeight); ++y)
        changed.set(std::size_t(y));
    };
    if (cursor != last_cursor_) {
      cursor_rows(last_cursor_);
      cursor_rows(cursor);
    }
    if (changed.none()) return;
    // The notice darkens its rows afresh: they hold the picture again first.
    if (notice_.showing())
      for (int y = notice_.first_row(); y < pc::kScreenHeight; ++y) changed.set(std::size_t(y));
  }

  if (!colours_valid_ || vga.dac_generation() != colours_generation_) {
    colours_ = argb_colours(vga.dac());
    colours_generation_ = vga.dac_generation();
    colours_valid_ = true;
  }
  for (int y = 0; y < pc::kScreenHeight;) {  // the changed rows, a run at a time
    if (!changed[std::size_t(y)]) {
      ++y;
      continue;
    }
    int first = y;
    while (y < pc::kScreenHeight && changed[std::size_t(y)]) ++y;
    convert_rows(pc::video_memory, colours_, image_.data(), first, y - first);
  }
  if (cursor.visible) draw_mouse_cursor(image_.data(), cursor.x, cursor.y);
  if (holding_) FocusPause::draw(image_.data());
  notice_.draw(image_.data());
  show_one_arrow();

  if (!screen_.present(image_.data(), changed)) return;
  std::memcpy(last_frame_.data(), pc::video_memory, pc::kScreenBytes);
  last_dac_generation_ = vga.dac_generation();
  last_cursor_ = cursor;
  presented_paused_ = holding_;
  force_present_ = false;
  ++stats_.presents;
  last_activity_ns_ = real_now_ns();
  check_window_still_there();
}

void WindowFront::save_screenshot() {
  if (!screen_.is_open()) return;
  const std::filesystem::path directory =
      launch::screenshot_directory(pc::machine().directories.save);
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

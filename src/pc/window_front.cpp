/*
 * Shows the virtual PC's screen in an SDL window, feeds it the host's keys and mouse, and keeps
 * the emulated clock in step with real time. Control arrives through sync while the program runs
 * and through wait_for_input while it waits for a key; both pump SDL events into the machine,
 * present the screen if it changed, and then settle the clock. A typed key may be held back until
 * its text event tells which character it made. start_clock has to run before either of them, as
 * it ties emulated time to real time.
 */
#include "pc/window_front.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "pc/file_places.hpp"
#include "pc/machine.hpp"
#include "pc/png.hpp"
#include "pc/scancodes.hpp"
#include "pc/window_keys.hpp"

namespace pc {

static_assert(SDL_NUM_SCANCODES == 512, "host key tables sized by SDL scancode");

namespace {
constexpr std::uint64_t kMs = 1'000'000;
// A program blocked in a key wait with nothing to show sleeps this long at
// most before looking again.
constexpr std::uint64_t kIdleWaitNs = 250 * kMs;
constexpr const char* kTitle = "Zelbrock";
constexpr const char* kCapturedTitle = "Zelbrock - mouse captured (Ctrl+F10 releases)";

constexpr std::uint8_t kCapsLockBit = 0x40, kNumLockBit = 0x20;

// Whether an OpenGL renderer draws with a rasteriser on the CPU (Mesa's
// llvmpipe and softpipe, the classic swrast).
bool is_software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // The six-letter prefix takes in the OpenGL ES renderers too; for other renderers the answer is
  // no.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // Looked up through SDL, so this file needs neither a GL header nor a GL library. The call
  // relies on the context the renderer has just made current.
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (std::strstr(name, software)) return true;
  return false;
}

// Gives the button's bit in the mouse driver's mask, or 0 for extra buttons, which on_button then
// ignores.
std::uint16_t button_bit(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}
}  // namespace

WindowFront::WindowFront() : last_frame_(kScreenBytes), image_(kScreenBytes) {}

// Closing the window still releases keys and buttons on the machine, so the machine has to outlive
// the front.
WindowFront::~WindowFront() {
  destroy_window();
  if (video_ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

std::uint64_t WindowFront::real_now() {
  using namespace std::chrono;
  // The steady clock does not jump when the host's date or time is set, so pacing is unaffected by
  // that.
  return std::uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void WindowFront::start_clock() {
  real_start_ns_ = real_now();
  // Makes this pair of emulated and real time the origin from which the pacer converts one into
  // the other.
  pacer_.start(machine().clock.now_ns(), real_start_ns_);
}

WindowFront::Stats WindowFront::stats() const {
  Stats s = stats_;
  s.real_ns = real_now() - real_start_ns_;
  return s;
}

// --- the display ---------------------------------------------------------------

bool WindowFront::open_display() {
  // Calling this with a window already open is harmless and counts as success.
  if (window_) return true;
  if (!video_ready_) {
    // A click that only focuses the window is not a click in the program.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "0");
    // Keeps a fullscreen window up when the focus moves to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "zelbrock: no display for the graphics mode: %s\n", SDL_GetError());
      return false;
    }
    video_ready_ = true;
  }

  // Used when the desktop's size cannot be read: the window is then 960 by 720.
  int scale = 3;
  SDL_Rect desktop;
  if (SDL_GetDisplayUsableBounds(0, &desktop) == 0)
    scale = initial_window_scale(desktop.w, desktop.h);
  // The height is 240 units for 200 rows because mode 13h fills a 4:3 screen, which makes each
  // pixel 1.2 times as tall as it is wide.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                             240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::fprintf(stderr, "zelbrock: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);

  create_renderer();
  if (!renderer_ || !create_textures()) {
    std::fprintf(stderr, "zelbrock: cannot draw in the window: %s\n", SDL_GetError());
    // Leaves no half-built window behind, so a later call starts from the beginning.
    destroy_window();
    return false;
  }
  SDL_StartTextInput();
  match_lock_keys();
  // A new window has no picture yet. Forcing the first present draws one even if video memory
  // still equals the last frame shown.
  force_present_ = true;
  unchecked_ = true;
  next_check_ns_ = 0;
  last_pointer_.reset();
  return true;
}

// Tries an accelerated renderer with vsync first, drops it if OpenGL turns out to run on the CPU,
// and falls back to SDL's software renderer. On failure renderer_ stays null, which open_display
// checks.
void WindowFront::create_renderer() {
  // The offscreen driver (CI) has no GPU: draw in software there.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  // The hint can also come from the environment; a driver picked that way is kept even if it draws
  // on the CPU.
  bool chosen_by_user = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!offscreen)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // OpenGL rasterised on the CPU (a host without a GPU, Xvfb) costs several
  // times the CPU of SDL's own software renderer.
  if (renderer_ && !chosen_by_user && is_software_gl(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    // Its window surface goes straight to the display, not through OpenGL.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) return;

  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return;
  stats_.renderer = info.name ? info.name : "";
  // The sharp two-step scale needs render targets, and in software it costs
  // more than the whole emulation: there the one step is nearest-pixel.
  sharp_prescale_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) && stats_.renderer != "software";
  max_texture_w_ = info.max_texture_width;
  max_texture_h_ = info.max_texture_height;
  // Used unless vsync and a refresh rate are both known. At 60 Hz the interval becomes 16666666
  // ns, so screen checks come about once a refresh.
  present_interval_ns_ = kUnpacedPresentNs;
  SDL_DisplayMode mode;
  if ((info.flags & SDL_RENDERER_PRESENTVSYNC) && SDL_GetWindowDisplayMode(window_, &mode) == 0 &&
      mode.refresh_rate > 0)
    present_interval_ns_ = 1'000'000'000 / std::uint64_t(mode.refresh_rate);
}

// Also runs after a device reset, hence the old textures go first. The prescaled texture is left
// empty here, and present makes it again when it next needs one.
bool WindowFront::create_textures() {
  if (screen_) SDL_DestroyTexture(screen_);
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  prescaled_ = nullptr;
  prescale_ = {0, 0};
  // 0xAARRGGBB pixels serve the window's own XRGB format as they are, which
  // spares the software renderer a conversion on every present.
  texture_format_ = SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888
                        ? SDL_PIXELFORMAT_RGB888
                        : SDL_PIXELFORMAT_ARGB8888;
  screen_ = SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                              kScreenHeight);
  if (!screen_) return false;
  // Copies replace the pixels outright, so their alpha byte has no effect.
  SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  return true;
}

// Copes with any part being absent, since it also serves a failed open and the destructor. Capture
// and held keys are let go while the window still exists; then textures go before their renderer,
// and the renderer before its window.
void WindowFront::destroy_window() {
  if (captured_) toggle_capture();
  release_everything();
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  prescaled_ = screen_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowFront::close_display() {
  if (!window_) return;
  // The video subsystem stays up, so open_display can make another window without initialising it
  // again.
  destroy_window();
  SDL_StopTextInput();
}

// --- pacing --------------------------------------------------------------------

std::uint64_t WindowFront::sync(std::uint64_t now_ns) {
  Clock& clock = machine().clock;
  ++stats_.syncs;
  // An unchanged clock means no emulated time has passed since wait_for_input last set it.
  if (now_ns != idle_clock_ns_) unchecked_ = true;  // the program ran: it may have drawn
  pump();
  std::uint64_t real = real_now();
  maybe_present(real);
  Pacer::Step step = pacer_.step(now_ns, real);
  if (step.sleep_ns >= kMinSleepNs) {
    // The sleep is given as an absolute real time, so whatever the present above took is not slept
    // again.
    sleep_until(pacer_.real_for(now_ns));
  } else if (step.jump_to) {
    clock.jump_to(*step.jump_to);
    ++stats_.clock_jumps;
  }
  // The clock is read afresh because a jump may have moved it past now_ns.
  return clock.now_ns() + kSyncStepNs;
}

void WindowFront::sleep_until(std::uint64_t real_deadline) {
  // Mostly a sleep of a millisecond or so until the next sync, which pumps
  // the events again; a longer one (a slow service ran ahead) still pumps
  // and presents meanwhile.
  for (;;) {
    std::uint64_t real = real_now();
    // A remainder shorter than kMinSleepNs is not slept, so this may return slightly early.
    if (real + kMinSleepNs > real_deadline) return;
    std::uint64_t until = std::min(real_deadline, real + kMaxSleepStepNs);
    std::this_thread::sleep_for(std::chrono::nanoseconds(until - real));
    // After the last slice there is no pump here; the next sync does that.
    if (until < real_deadline) {
      pump();
      maybe_present(real_now());
    }
  }
}

void WindowFront::wait_for_input() {
  // Makes at most one bounded wait and may return without a key, so the caller has to look again.
  // Without a window no key could ever arrive, so the run ends with status 3.
  if (!window_)
    end_run(3, "the program waits for a key in text mode, where the window front has no keyboard");
  Machine& m = machine();
  if (m.clock.now_ns() != idle_clock_ns_) unchecked_ = true;
  pump();
  std::uint64_t real = real_now();
  maybe_present(real);
  if (!m.keyboard.has_key()) {
    // The wait ends at the earliest thing that needs attention: the idle limit, an owed screen
    // check, the next repeat of a held key, or the time limit on a pending key. With a repeat due
    // in 30 ms, the 250 ms limit shrinks to 30.
    std::uint64_t deadline = real + kIdleWaitNs;
    if (unchecked_) deadline = std::min(deadline, next_check_ns_);
    // Repeats are scheduled in emulated time, so the pacer converts them to real time for the
    // wait.
    if (auto repeat = m.keyboard.next_repeat_ns())
      deadline = std::min(deadline, pacer_.real_for(*repeat));
    if (pending_) deadline = std::min(deadline, pending_->real_ns + kTextWaitNs);
    // At least one millisecond, so a deadline already past does not turn the program's key wait
    // into a busy loop.
    wait_for_event(std::max(deadline, real + kMs));
    pump();
    maybe_present(real_now());
  }
  // While the program waits for a key its clock follows real time exactly.
  m.clock.jump_to(pacer_.emulated_for(real_now()));
  // Remembered so that the next sync or wait can tell whether the program has run in between.
  idle_clock_ns_ = m.clock.now_ns();
}

// --- events --------------------------------------------------------------------

void WindowFront::pump() {
  if (!video_ready_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  // No text came within kTextWaitNs, so the key is pressed with the word it has by itself.
  if (pending_ && real_now() - pending_->real_ns >= kTextWaitNs) flush_pending_key();
}

void WindowFront::wait_for_event(std::uint64_t real_deadline) {
  std::uint64_t real = real_now();
  if (real_deadline <= real) return;
  // Rounds down to whole milliseconds and keeps the result within 1 to 1000: 2.7 ms waits 2, and
  // 0.4 ms waits 1.
  int ms = int(std::min<std::uint64_t>((real_deadline - real) / kMs, 1000));
  if (ms < 1) ms = 1;
  if (!video_ready_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  SDL_Event event;
  // Returns on the first event; pump then takes the others that arrived with it.
  if (SDL_WaitEventTimeout(&event, ms)) {
    handle(event);
    pump();
  }
}

void WindowFront::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // end_run does not return, so this case needs no break.
      end_run(0, "the window was closed");
    case SDL_WINDOWEVENT:
      on_window_event(event.window);
      break;
    case SDL_KEYDOWN:
      // SDL sends a key's text after its key-down, so another key event means the pending key got
      // none. Pressing it now keeps the keys in the order they were typed.
      flush_pending_key();
      on_key_down(event.key);
      break;
    case SDL_KEYUP:
      // A quick tap can be released while still pending; its press has to reach the PC before its
      // release.
      flush_pending_key();
      on_key_up(event.key);
      break;
    case SDL_TEXTINPUT:
      on_text(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      on_motion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      on_button(event.button);
      break;
    case SDL_RENDER_TARGETS_RESET:
      // The prescaled texture's contents are gone, and a forced present draws them again.
      force_present_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // A device reset loses the textures themselves, so they have to be created anew before the
      // next present.
      if (renderer_ && !create_textures()) end_run(1, "the window's renderer was lost");
      force_present_ = true;
      break;
    default:
      break;
  }
}

void WindowFront::on_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      end_run(0, "the window was closed");
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The key-ups will go to another window, so without this the held keys would stay down on
      // the PC.
      release_everything();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Caps Lock or Num Lock may have been switched while another window had the focus.
      match_lock_keys();
      break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
      // Motion outside the window is not seen: do not count the jump to
      // where the pointer comes back in.
      last_pointer_.reset();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      last_pointer_.reset();  // the pointer's mapping changed, not the mouse
      force_present_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      force_present_ = true;
      break;
    default:
      break;
  }
}

// Handles the keys meant for the window itself and returns true for them, so the PC does not see
// them. Plain F10 and plain Enter are not among them and go on to the program.
bool WindowFront::take_host_key(int code, std::uint16_t mods) {
  bool alt = mods & KMOD_ALT, ctrl = mods & KMOD_CTRL;
  if (code == SDL_SCANCODE_F11 || ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && alt)) {
    toggle_fullscreen();
    return true;
  }
  if (code == SDL_SCANCODE_F12) {
    save_screenshot();
    return true;
  }
  if (code == SDL_SCANCODE_F10 && ctrl) {
    toggle_capture();
    return true;
  }
  return false;
}

void WindowFront::on_key_down(const SDL_KeyboardEvent& event) {
  // The PC's keyboard repeats a held key itself, at its own rate.
  if (event.repeat) {
    // The text that comes with a host repeat must be dropped too, or it would type extra
    // characters.
    swallow_text_ = true;
    return;
  }
  swallow_text_ = false;
  int code = event.keysym.scancode;
  // A key already recorded as down is ignored, which keeps the counts in pc_down_ matched with the
  // releases.
  if (code < 0 || code >= SDL_NUM_SCANCODES || host_down_[code] || host_taken_[code]) return;
  std::uint16_t mods = event.keysym.mod;
  if (take_host_key(code, mods)) {
    // Marks the key so that on_key_up drops its release as well; the PC saw no press for it.
    host_taken_[code] = true;
    return;
  }
  std::uint8_t scan_code = pc_scan_code(SDL_Scancode(code));
  if (scan_code == 0) return;
  host_down_[code] = true;
  // A count rather than a flag, because two host keys can share one PC scan code.
  ++pc_down_[scan_code];
  // For a key that types, the host's layout decides the character, so the press waits for the text
  // event. The handler has already flushed any earlier pending key, so none is overwritten here.
  if (types_text(SDL_Scancode(code), mods)) {
    pending_ = PendingKey{code, scan_code, mods, event.keysym.sym, real_now()};
    return;
  }
  press(scan_code, key_word(scan_code, mods, event.keysym.sym, std::nullopt));
  // Some hosts still send the key's text (Alt+P as "p"): it belongs to this
  // key, which has typed its own word already.
  swallow_text_ = true;
}

void WindowFront::on_key_up(const SDL_KeyboardEvent& event) {
  swallow_text_ = false;
  int code = event.keysym.scancode;
  if (code < 0 || code >= SDL_NUM_SCANCODES) return;
  if (host_taken_[code]) {
    host_taken_[code] = false;
    return;
  }
  // The key may have been let go by release_everything already, for instance on losing the focus;
  // its late key-up then does nothing.
  if (!host_down_[code]) return;
  host_down_[code] = false;
  std::uint8_t scan_code = pc_scan_code(SDL_Scancode(code));
  // Both Ctrl keys are the PC's Ctrl: it goes up when the last one does.
  if (pc_down_[scan_code] > 0 && --pc_down_[scan_code] == 0) machine().keyboard.release(scan_code);
}

void WindowFront::on_text(const char* utf8) {
  if (swallow_text_) {
    swallow_text_ = false;
    return;
  }
  // The first character belongs to the pending key, and any others are pushed by themselves. Text
  // "ab" with a key pending gives that key the a and pushes b as the word 0062h.
  std::vector<std::uint8_t> chars = cp437_from_utf8(utf8);
  std::size_t next = 0;
  if (pending_) {
    PendingKey key = *pending_;
    pending_.reset();
    if (chars.empty()) {
      press(key.scan_code, std::nullopt);  // a character the PC cannot show
    } else {
      press(key.scan_code, key_word(key.scan_code, key.mods, key.keycode, chars[0]));
      next = 1;
    }
  }
  // Text without a key of its own (an input method): as the keyboard BIOS
  // stores characters typed on the keypad with Alt, with scan code 0.
  for (; next < chars.size(); ++next) machine().keyboard.push(chars[next]);
}

void WindowFront::press(std::uint8_t scan_code, std::optional<std::uint16_t> word) {
  Machine& m = machine();
  m.keyboard.press(scan_code, word, m.clock.now_ns());
}

void WindowFront::flush_pending_key() {
  if (!pending_) return;
  PendingKey key = *pending_;
  pending_.reset();
  press(key.scan_code, key_word(key.scan_code, key.mods, key.keycode, std::nullopt));
}

void WindowFront::release_everything() {
  // Must come before the releases below: a pending key is already counted in pc_down_, and
  // pressing it afterwards would leave it held.
  flush_pending_key();
  swallow_text_ = false;
  Keyboard& kb = machine().keyboard;
  // One release for each PC scan code, however many host keys were holding it.
  for (std::size_t s = 0; s < pc_down_.size(); ++s)
    if (pc_down_[s]) kb.release(std::uint8_t(s));
  host_down_.fill(false);
  host_taken_.fill(false);
  pc_down_.fill(0);
  if (buttons_) machine().mouse.set_buttons(0);
  buttons_ = 0;
  last_pointer_.reset();
}

void WindowFront::match_lock_keys() {
  Keyboard& kb = machine().keyboard;
  SDL_Keymod host = SDL_GetModState();
  // Replaces the two lock bits and keeps the rest of the shift state as the PC has it.
  std::uint8_t state = kb.shift_state() & ~(kCapsLockBit | kNumLockBit);
  if (host & KMOD_CAPS) state |= kCapsLockBit;
  if (host & KMOD_NUM) state |= kNumLockBit;
  kb.set_shift_state(state);
}

// --- the mouse -----------------------------------------------------------------

ViewRect WindowFront::window_view() const {
  int w = 0, h = 0;
  // This is the size in window units, as mouse events use; present works with the renderer's
  // output size, which differs on high-density displays.
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return fit_viewport(w, h);
}

void WindowFront::place_pointer(int wx, int wy) {
  MickeyPoint p = mickey_point(window_view(), wx, wy);
  MouseDriver& mouse = machine().mouse;
  // The first point after a reset serves as a base and counts no movement.
  if (last_pointer_ && (p.x != last_pointer_->x || p.y != last_pointer_->y))
    mouse.move(int(p.x - last_pointer_->x), int(p.y - last_pointer_->y));
  last_pointer_ = p;
  // The pointer stays where the host's pointer is, within the limits; a
  // disabled driver follows nothing.
  DriverPoint d = driver_point(p);
  // Comes after the relative move, so the host's pointer has the last word on the position.
  if (mouse.enabled()) mouse.set_position(d.x, d.y);
}

void WindowFront::on_motion(const SDL_MouseMotionEvent& event) {
  // The cursor may have moved without the program running, so the screen needs another check.
  unchecked_ = true;
  // While captured, the pointer has no useful position, so the relative motion is turned into
  // mickeys instead.
  if (captured_) {
    auto m = mickeys_.move(window_view(), event.xrel, event.yrel);
    if (m.dx || m.dy) machine().mouse.move(m.dx, m.dy);
    return;
  }
  place_pointer(event.x, event.y);
}

void WindowFront::on_button(const SDL_MouseButtonEvent& event) {
  std::uint16_t bit = button_bit(event.button);
  if (!bit) return;
  unchecked_ = true;
  if (event.state == SDL_PRESSED) {
    // Places the pointer first, so the click lands under it even if no motion event came before.
    if (!captured_) place_pointer(event.x, event.y);
    // The mask holds all the buttons now down: left and right together give 3, and letting go of
    // left leaves 2.
    buttons_ |= bit;
  } else {
    buttons_ &= ~bit;
  }
  machine().mouse.set_buttons(buttons_);
}

void WindowFront::toggle_capture() {
  if (!window_) return;
  captured_ = !captured_;
  SDL_SetRelativeMouseMode(captured_ ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowTitle(window_, captured_ ? kCapturedTitle : kTitle);
  // Both ways of tracking start afresh, so switching between them does not count as movement.
  mickeys_.reset();
  last_pointer_.reset();
}

// --- presenting ----------------------------------------------------------------

WindowFront::CursorState WindowFront::cursor_state() const {
  const MouseDriver& mouse = machine().mouse;
  // A hidden cursor reports no position, so moving it does not cause presents.
  if (!mouse.cursor_visible()) return {};
  // The driver counts 640 units across the 320 pixels, so x 320 is pixel 160; y needs no scaling.
  return {true, mouse.x() / 2, mouse.y()};
}

void WindowFront::maybe_present(std::uint64_t real_ns) {
  if (!window_) return;
  // Limits checks to one per present interval unless a present is forced.
  if (!force_present_ && real_ns < next_check_ns_) return;
  next_check_ns_ = real_ns + present_interval_ns_;
  unchecked_ = false;
  const Vga& vga = machine().vga;
  CursorState cursor = cursor_state();
  // The cheap tests come first, so the 64000-byte comparison runs just when they find no change.
  if (force_present_ || vga.dac_generation() != last_dac_generation_ || cursor != last_cursor_ ||
      std::memcmp(video_memory, last_frame_.data(), kScreenBytes) != 0)
    present(cursor);
}

void WindowFront::present(const CursorState& cursor) {
  const Vga& vga = machine().vga;
  // The converted colours are kept until the DAC generation changes.
  if (!colours_valid_ || vga.dac_generation() != colours_generation_) {
    colours_ = argb_colours(vga.dac());
    colours_generation_ = vga.dac_generation();
    colours_valid_ = true;
  }
  convert_screen(video_memory, colours_, image_.data());
  // Drawn into the converted image, so neither the program's video memory nor the frame comparison
  // sees the cursor.
  if (cursor.visible) draw_mouse_cursor(image_.data(), cursor.x, cursor.y);
  if (cursor.visible != last_cursor_.visible || force_present_)
    SDL_ShowCursor(cursor.visible ? SDL_DISABLE : SDL_ENABLE);  // one arrow, not two
  // The last argument is the length of a row in bytes, 320 pixels of 4 bytes.
  SDL_UpdateTexture(screen_, nullptr, image_.data(), kScreenWidth * 4);

  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  ViewRect view = fit_viewport(out_w, out_h);
  SDL_Texture* source = screen_;
  if (sharp_prescale_) {
    Prescale scale = prescale_for(view, max_texture_w_, max_texture_h_);
    // The texture is rebuilt when the scale changes, as after a resize. A scale of 3 by 4, for
    // instance, takes 960 by 800 pixels.
    if (scale != prescale_ || !prescaled_) {
      if (prescaled_) SDL_DestroyTexture(prescaled_);
      prescaled_ = SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_TARGET,
                                     kScreenWidth * scale.x, kScreenHeight * scale.y);
      if (prescaled_) SDL_SetTextureBlendMode(prescaled_, SDL_BLENDMODE_NONE);
      prescale_ = scale;
    }
    // If the enlarged texture cannot be made or drawn to, source stays screen_ and the picture is
    // scaled in one step.
    if (prescaled_ && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_SetTextureScaleMode(prescaled_, prescale_is_exact(view, scale) ? SDL_ScaleModeNearest
                                                                         : SDL_ScaleModeLinear);
      source = prescaled_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Paints the bars around the picture black where the window's shape does not match the view.
  SDL_RenderClear(renderer_);
  SDL_Rect target{view.x, view.y, view.w, view.h};
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);

  // Records what was shown, for maybe_present to compare with next time.
  std::memcpy(last_frame_.data(), video_memory, kScreenBytes);
  last_dac_generation_ = vga.dac_generation();
  last_cursor_ = cursor;
  force_present_ = false;
  ++stats_.presents;
}

void WindowFront::toggle_fullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The desktop kind of fullscreen keeps the host's display mode and scales the picture to it.
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  force_present_ = true;
}

void WindowFront::save_screenshot() {
  if (!window_) return;
  const std::filesystem::path directory = screenshot_directory(machine().directories.save);
  // Takes the first free number, so a gap left by a deleted screenshot is filled before higher
  // numbers are used.
  for (int n = 1; n <= 9999; ++n) {
    char file_name[32];
    std::snprintf(file_name, sizeof file_name, "zelbrock-%04d.png", n);
    const std::string name = (directory / file_name).string();
    std::error_code error;  // a name that is taken, even by a dangling link, is passed over
    if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) continue;
    if (write_screen_png(name)) std::fprintf(stderr, "zelbrock: screenshot %s\n", name.c_str());
    else std::fprintf(stderr, "zelbrock: cannot write the screenshot %s\n", name.c_str());
    // One attempt is made: a failed write is reported, and no further name is tried.
    return;
  }
  std::fprintf(stderr, "zelbrock: no free screenshot name left in %s\n", directory.c_str());
}

}  // namespace pc

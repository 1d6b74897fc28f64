#include "front/browser/front.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "front/browser/keys.hpp"
#include "pc/dos_file.hpp"
#include "pc/machine.hpp"
#include "pc/scancodes.hpp"

// The page's side of the front. `Module.page` is the page's state for this
// instance of the program (web/page.js): the canvas, the queue of input
// events, the pause.

// One queued event into out[0..3]; its type, or 0 when the queue is empty.
EM_JS(int, zb_page_next_event, (int* out), {
  const event = Module.page.events.shift();
  if (!event) return 0;
  for (let i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = event[i + 1] | 0;
  return event[0];
});

EM_JS(int, zb_page_paused, (), { return Module.page.paused ? 1 : 0; });

// Resolves at the next input event or pause change, or after `ms`; at once
// when input is waiting already.
EM_ASYNC_JS(void, zb_page_wait, (int ms), {
  if (Module.page.events.length || Module.page.paused) return;
  await new Promise(resolve => {
    const timer = setTimeout(() => { Module.page.wake = null; resolve(); }, ms);
    Module.page.wake = () => { clearTimeout(timer); Module.page.wake = null; resolve(); };
  });
});

EM_ASYNC_JS(void, zb_page_wait_until_back, (), {
  while (Module.page.paused) await new Promise(resolve => { Module.page.wake = resolve; });
  Module.page.wake = null;
});

EM_JS(int, zb_page_open_canvas, (), { return Module.page.openCanvas() ? 1 : 0; });
EM_JS(void, zb_page_close_canvas, (), { Module.page.closeCanvas(); });

// 320 x 200 RGBA pixels onto the canvas.
EM_JS(void, zb_page_present, (const void* rgba, int bytes), {
  Module.page.present(HEAPU8.subarray(rgba, rgba + bytes));
});

// The host's own pointer over the canvas: hidden while the driver's shows.
EM_JS(void, zb_page_hide_pointer, (int hidden), { Module.page.hidePointer(hidden !== 0); });

EM_ASYNC_JS(void, zb_page_store_saves, (), { await Module.page.storeSaves(); });
EM_ASYNC_JS(void, zb_page_refresh_saves, (), { await Module.page.refreshSaves(); });

// The lock the page's tabs share on their saves: 1 once held, 0 when another
// tab kept it for `patience_ms`.
EM_ASYNC_JS(int, zb_page_lock_saves, (int patience_ms), {
  return (await Module.page.lockSaves(patience_ms)) ? 1 : 0;
});
EM_JS(void, zb_page_unlock_saves, (), { Module.page.unlockSaves(); });

namespace front {

namespace scan = pc::scan;

namespace {

constexpr std::uint64_t kMs = 1'000'000;

// The page's event types and modifier bits (web/page.js).
enum EventType { kKeyDown = 1, kKeyUp, kPointerAt, kPointerBy, kButton, kCapture, kPointerLeft };
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kAltGraphBit = 8, kMetaBit = 16,
              kCapsLockOnBit = 32, kNumLockOnBit = 64;
// KeyboardEvent.key, as the page passes it: the code point of a character,
// kNoText for a key that types nothing yet (a dead key), any other negative
// number for a named key.
constexpr int kNoText = -2;

constexpr std::uint8_t kCapsLockBit = 0x40, kNumLockBit = 0x20;

ColourTable rgba_colours(const pc::DacTable& dac) {
  ColourTable t = argb_colours(dac);
  // 0xAARRGGBB to the bytes R, G, B, A of ImageData (0xAABBGGRR read as one word).
  for (std::uint32_t& c : t)
    c = (c & 0xFF00FF00u) | ((c & 0x00FF0000u) >> 16) | ((c & 0x000000FFu) << 16);
  return t;
}

}  // namespace

BrowserFront::BrowserFront()
    : last_frame_(pc::kScreenBytes), image_(pc::kScreenBytes), key_down_(browser_keys().size()) {}

std::uint64_t BrowserFront::real_now() {
  return std::uint64_t(emscripten_get_now() * 1e6);
}

void BrowserFront::start_clock() { pacer_.start(pc::machine().clock.now_ns(), real_now()); }

// --- the display ---------------------------------------------------------------

bool BrowserFront::open_display() {
  if (display_open_) return true;
  if (!zb_page_open_canvas()) return false;
  display_open_ = true;
  force_present_ = true;
  unchecked_ = true;
  next_check_ns_ = 0;
  last_pointer_.reset();
  return true;
}

void BrowserFront::close_display() {
  if (!display_open_) return;
  release_everything();
  zb_page_close_canvas();
  display_open_ = false;
}

// --- pacing --------------------------------------------------------------------

std::uint64_t BrowserFront::sync(std::uint64_t now_ns) {
  pc::Clock& clock = pc::machine().clock;
  if (now_ns != idle_clock_ns_) unchecked_ = true;  // the program ran: it may have drawn
  pump();
  std::uint64_t real = real_now();
  maybe_present(real);
  Pacer::Step step = pacer_.step(now_ns, real);
  if (step.sleep_ns >= kMinSleepNs) {
    sleep_until(pacer_.real_for(now_ns));
  } else if (step.jump_to) {
    clock.jump_to(*step.jump_to);
  }
  bool quiet = real_now() - last_activity_ns_ >= kQuietAfterNs;
  return clock.now_ns() + (quiet ? kQuietSyncStepNs : kSyncStepNs);
}

void BrowserFront::sleep_until(std::uint64_t real_deadline) {
  // Input ends the sleep: the program takes it up at once, running a little
  // further ahead of real time, which the next sleep gives back.
  for (;;) {
    std::uint64_t real = real_now();
    if (real + kMinSleepNs > real_deadline) return;
    wait_for_event(real_deadline);
    bool input = pump();
    maybe_present(real_now());
    if (input) return;
  }
}

void BrowserFront::wait_for_event(std::uint64_t real_deadline) {
  std::uint64_t real = real_now();
  if (real_deadline <= real) return;
  int ms = int(std::min<std::uint64_t>((real_deadline - real + kMs - 1) / kMs, 1000));
  zb_page_wait(std::max(ms, 1));
}

void BrowserFront::wait_for_input() {
  if (!display_open_)
    pc::end_run(3, "the program waits for a key in text mode, where the page has no keyboard");
  pc::Machine& m = pc::machine();
  if (m.clock.now_ns() != idle_clock_ns_) unchecked_ = true;
  pump();
  std::uint64_t real = real_now();
  maybe_present(real);
  if (!m.keyboard.has_key()) {
    std::uint64_t deadline = real + kIdleWaitNs;
    if (unchecked_) deadline = std::min(deadline, next_check_ns_);
    if (auto repeat = m.keyboard.next_repeat_ns())
      deadline = std::min(deadline, pacer_.real_for(*repeat));
    wait_for_event(std::max(deadline, real + kMs));
    pump();
    maybe_present(real_now());
  }
  // While the program waits for a key its clock follows real time exactly.
  m.clock.jump_to(pacer_.emulated_for(real_now()));
  idle_clock_ns_ = m.clock.now_ns();
}

void BrowserFront::pause_while_away() {
  release_everything();
  zb_page_wait_until_back();
  // The clock stood still meanwhile: real time goes on from here.
  pacer_.start(pc::machine().clock.now_ns(), real_now());
  last_activity_ns_ = real_now();
  force_present_ = true;
}

void BrowserFront::saved_files_changed() { zb_page_store_saves(); }
void BrowserFront::refresh_saved_files() { zb_page_refresh_saves(); }
bool BrowserFront::lock_saved_files() {
  return zb_page_lock_saves(int(pc::kLockPatience.count())) != 0;
}
void BrowserFront::unlock_saved_files() { zb_page_unlock_saves(); }

// --- events --------------------------------------------------------------------

bool BrowserFront::pump() {
  if (zb_page_paused()) pause_while_away();
  bool input = false;
  int e[4];
  while (int type = zb_page_next_event(e)) {
    input = true;
    switch (type) {
      case kKeyDown: on_key_down(e[0], e[1], e[2]); break;
      case kKeyUp: on_key_up(e[0]); break;
      case kPointerAt: on_pointer_at(e[0], e[1], e[2], e[3]); break;
      case kPointerBy: on_pointer_by(e[0], e[1], e[2], e[3]); break;
      case kButton:
        // A press and its release reach the program at least one sync
        // apart, so that a quick click is seen: the rest waits its turn.
        if (on_button(e[0], e[1] != 0)) {
          last_activity_ns_ = real_now();
          return true;
        }
        break;
      case kCapture: mickeys_.reset(); [[fallthrough]];
      case kPointerLeft: last_pointer_.reset(); break;
      default: break;
    }
    if (zb_page_paused()) pause_while_away();
  }
  if (input) last_activity_ns_ = real_now();
  return input;
}

void BrowserFront::on_key_down(int key, int text, int modifiers) {
  if (key < 0 || std::size_t(key) >= key_down_.size() || key_down_[key]) return;
  std::uint8_t scan_code = browser_keys()[key].scan_code;
  bool lock_key = scan_code == scan::kCapsLock || scan_code == scan::kNumLock;
  if (!lock_key) match_lock_keys(modifiers);
  BrowserModifiers mods;
  mods.shift = modifiers & kShiftBit;
  mods.ctrl = modifiers & kCtrlBit;
  mods.alt = modifiers & kAltBit;
  mods.alt_graph = modifiers & kAltGraphBit;
  mods.meta = modifiers & kMetaBit;
  KeyText key_text;
  if (text >= 0) key_text = {KeyText::kCharacter, char32_t(text)};
  else key_text.kind = text == kNoText ? KeyText::kNothing : KeyText::kNamed;
  key_down_[key] = true;
  ++pc_down_[scan_code];
  pc::Machine& m = pc::machine();
  m.keyboard.press(scan_code, browser_key_word(scan_code, key_text, mods), m.clock.now_ns());
}

void BrowserFront::on_key_up(int key) {
  if (key < 0 || std::size_t(key) >= key_down_.size() || !key_down_[key]) return;
  key_down_[key] = false;
  std::uint8_t scan_code = browser_keys()[key].scan_code;
  // Both Ctrl keys are the PC's Ctrl: it goes up when the last one does.
  if (pc_down_[scan_code] > 0 && --pc_down_[scan_code] == 0)
    pc::machine().keyboard.release(scan_code);
}

void BrowserFront::match_lock_keys(int modifiers) {
  pc::Keyboard& kb = pc::machine().keyboard;
  std::uint8_t state = kb.shift_state() & ~(kCapsLockBit | kNumLockBit);
  if (modifiers & kCapsLockOnBit) state |= kCapsLockBit;
  if (modifiers & kNumLockOnBit) state |= kNumLockBit;
  kb.set_shift_state(state);
}

void BrowserFront::release_everything() {
  pc::Keyboard& kb = pc::machine().keyboard;
  for (std::size_t s = 0; s < pc_down_.size(); ++s)
    if (pc_down_[s]) kb.release(std::uint8_t(s));
  std::fill(key_down_.begin(), key_down_.end(), false);
  pc_down_.fill(0);
  if (buttons_) pc::machine().mouse.set_buttons(0, pc::machine().clock.now_ns());
  buttons_ = 0;
  last_pointer_.reset();
}

// The pointer over the canvas: (x, y) in a `width` x `height` canvas (the 4:3
// view itself; the bars lie outside it).
void BrowserFront::on_pointer_at(int x, int y, int width, int height) {
  unchecked_ = true;
  MickeyPoint p = mickey_point(ViewRect{0, 0, width, height}, x, y);
  pc::MouseDriver& mouse = pc::machine().mouse;
  if (last_pointer_ && (p.x != last_pointer_->x || p.y != last_pointer_->y))
    mouse.move(int(p.x - last_pointer_->x), int(p.y - last_pointer_->y));
  last_pointer_ = p;
  // The pointer stays where the page's pointer is, within the limits; a
  // disabled driver follows nothing.
  DriverPoint d = driver_point(p);
  if (mouse.enabled()) mouse.point_at(d.x, d.y);
}

// Motion of a captured mouse (Pointer Lock), at the canvas's scale.
void BrowserFront::on_pointer_by(int dx, int dy, int width, int height) {
  unchecked_ = true;
  auto m = mickeys_.move(ViewRect{0, 0, width, height}, dx, dy);
  if (m.dx || m.dy) pc::machine().mouse.move(m.dx, m.dy);
}

bool BrowserFront::on_button(int bit, bool down) {
  if (bit != 1 && bit != 2 && bit != 4) return false;
  unchecked_ = true;
  std::uint16_t before = buttons_;
  if (down) buttons_ |= bit;
  else buttons_ &= ~bit;
  pc::machine().mouse.set_buttons(buttons_, pc::machine().clock.now_ns());
  return buttons_ != before;
}

// --- presenting ----------------------------------------------------------------

BrowserFront::CursorState BrowserFront::cursor_state() const {
  const pc::MouseDriver& mouse = pc::machine().mouse;
  if (!mouse.cursor_visible()) return {};
  return {true, mouse.x() / 2, mouse.y()};
}

void BrowserFront::maybe_present(std::uint64_t real_ns) {
  if (!display_open_) return;
  if (!force_present_ && real_ns < next_check_ns_) return;
  next_check_ns_ = real_ns + kPresentIntervalNs;
  unchecked_ = false;
  const pc::Vga& vga = pc::machine().vga;
  CursorState cursor = cursor_state();
  if (force_present_ || vga.dac_generation() != last_dac_generation_ || cursor != last_cursor_ ||
      std::memcmp(pc::video_memory, last_frame_.data(), pc::kScreenBytes) != 0)
    present(cursor);
}

void BrowserFront::present(const CursorState& cursor) {
  const pc::Vga& vga = pc::machine().vga;
  if (!colours_valid_ || vga.dac_generation() != colours_generation_) {
    colours_ = rgba_colours(vga.dac());
    colours_generation_ = vga.dac_generation();
    colours_valid_ = true;
  }
  convert_screen(pc::video_memory, colours_, image_.data());
  if (cursor.visible) draw_mouse_cursor(image_.data(), cursor.x, cursor.y);
  if (cursor.visible != last_cursor_.visible || force_present_)
    zb_page_hide_pointer(cursor.visible);  // one arrow, not two
  zb_page_present(image_.data(), int(image_.size() * sizeof(std::uint32_t)));

  last_activity_ns_ = real_now();
  std::memcpy(last_frame_.data(), pc::video_memory, pc::kScreenBytes);
  last_dac_generation_ = vga.dac_generation();
  last_cursor_ = cursor;
  force_present_ = false;
}

}  // namespace front

// The page's keys, one line each in the order of browser_keys() (the page
// names a key by its line): KeyboardEvent.code, then 1 or 0 for whether the
// page keeps a press from the browser alone (or with Shift) and with Alt.
// Called once by the page before the program starts.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zb_browser_key_table() {
  static const std::string table = [] {
    std::string t;
    front::BrowserModifiers alt;
    alt.alt = true;
    for (const front::BrowserKey& key : front::browser_keys()) {
      t += key.code;
      t += front::game_takes_key(key.scan_code, {}) ? " 1" : " 0";
      t += front::game_takes_key(key.scan_code, alt) ? " 1\n" : " 0\n";
    }
    return t;
  }();
  return table.c_str();
}

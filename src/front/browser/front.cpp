#include "front/browser/front.hpp"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <utility>

#include "front/bindings.hpp"
#include "front/browser/keys.hpp"
#include "front/code_page_437.hpp"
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

// `rows` rows from `first_row` on of the 320 x 200 RGBA image at
// `rgba` onto the canvas, the page reading them where they lie in the
// program's memory; with them the emulated clock (ms) and how often it
// jumped to catch up with real time, for the benchmarks.
EM_JS(void, zb_page_present, (const void* rgba, int first_row, int rows, double emulated_ms, int jumps), {
  Module.page.present(HEAPU8.buffer, rgba, first_row, rows, emulated_ms, jumps);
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

// Brings HSCR.DAT back from the browser's storage into the save directory
// (the page says once when it cannot store).
EM_ASYNC_JS(void, zb_page_load_saves, (const char* directory), {
  await Module.page.loadSaves(UTF8ToString(directory));
});

// The program has ended (or never started, for a bad address): the page
// says so and offers to start again. A scripted run's page has no say.
EM_JS(void, zb_page_ended, (int status), {
  if (Module.page.ended) Module.page.ended(status);
});

// Whether the program is blocked in a key wait: the page may offer its text
// field then.
EM_JS(void, zb_page_key_wait, (int waiting), {
  if (Module.page.keyWait) Module.page.keyWait(waiting !== 0);
});

// The page's keys and the numbers of its events, as the program reads them:
// lines of text (key_table and event_codes below).
EM_JS(void, zb_page_take_keys, (const char* keys, const char* codes), {
  Module.page.takeKeys(UTF8ToString(keys), UTF8ToString(codes));
});

// The program's actions for the page's settings, a line each (action_table),
// and the pad controls they may be bound to (pad_control_table).
EM_JS(void, zb_page_take_actions, (const char* actions, const char* pad_controls), {
  if (Module.page.takeActions) Module.page.takeActions(UTF8ToString(actions), UTF8ToString(pad_controls));
});

// The player's typematic setting, rate | delay << 8; -1 for none.
EM_JS(int, zb_page_typematic, (), {
  const t = Module.page.typematic ? Module.page.typematic() : null;
  return t ? (t.rate & 31) | ((t.delay & 3) << 8) : -1;
});

namespace front {

namespace scan = pc::scan;

namespace {

constexpr std::uint64_t kMs = 1'000'000;

// The page's events (web/page.js queues them), each with four numbers.
enum EventType {
  kKeyDown = 1, kKeyUp, kPointerAt, kPointerBy, kButton, kCapture, kPointerLeft, kTypematic, kPad,
  kText, kPadAction
};
// The bits of a key event's modifier state.
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kAltGraphBit = 8, kMetaBit = 16,
              kCapsLockOnBit = 32, kNumLockOnBit = 64;
// KeyboardEvent.key, as the page passes it: the code point of a character,
// kNamedKey for a key with a name ("ArrowLeft"), kNoText for a key that
// types nothing yet (a dead key).
constexpr int kNamedKey = -1, kNoText = -2;

// The page's keys, one line each in the order of browser_keys() (the page
// names a key by its line): KeyboardEvent.code, then 1 or 0 for whether the
// page keeps a press from the browser alone (or with Shift) and with Alt.
std::string key_table(std::span<const std::uint8_t> alt_keys) {
  std::string t;
  BrowserModifiers alt;
  alt.alt = true;
  for (const BrowserKey& key : browser_keys()) {
    t += key.code;
    t += program_takes_key(key.scan_code, {}, alt_keys) ? " 1" : " 0";
    t += program_takes_key(key.scan_code, alt, alt_keys) ? " 1\n" : " 0\n";
  }
  return t;
}

// The numbers above by the names the page gives them, a line each, and the
// longest text the program's prompts keep.
std::string event_codes(int text_length) {
  const std::pair<const char*, int> codes[] = {
      {"KEY_DOWN", kKeyDown},     {"KEY_UP", kKeyUp},       {"POINTER_AT", kPointerAt},
      {"POINTER_BY", kPointerBy}, {"BUTTON", kButton},      {"CAPTURE", kCapture},
      {"POINTER_LEFT", kPointerLeft}, {"TYPEMATIC", kTypematic}, {"SHIFT", kShiftBit},
      {"CTRL", kCtrlBit},
      {"ALT", kAltBit},           {"ALT_GRAPH", kAltGraphBit}, {"META", kMetaBit},
      {"CAPS_LOCK", kCapsLockOnBit}, {"NUM_LOCK", kNumLockOnBit}, {"NAMED_KEY", kNamedKey},
      {"NO_TEXT", kNoText}, {"PAD", kPad}, {"TEXT", kText}, {"PAD_ACTION", kPadAction}};
  std::string t;
  for (const auto& [name, value] : codes) t += std::string(name) + " " + std::to_string(value) + "\n";
  t += "TEXT_LENGTH " + std::to_string(text_length) + "\n";
  // A pad's controls, PAD_LEFT and so on, by the number a PAD event gives.
  for (int control = 0; control < kPadKeyControls; ++control)
    t += "PAD_" + std::string(pad_control_name(PadControl(control))) + " " +
         std::to_string(control) + "\n";
  return t;
}

// The program's actions as the page's settings list them, a line each, the
// fields parted by tabs: the action's name, its words, the PC key it sends
// as a script names it, and the page's codes of the keys that send it by
// default (its own places), parted by spaces; then the pad controls that
// send it by default, by their names (pad_control_table), parted by spaces.
// A PAD_ACTION event names an action by its line.
std::string action_table(const Bindings& bindings) {
  std::string t;
  for (std::size_t a = 0; a < bindings.actions().size(); ++a) {
    const pc::KeyAction& action = bindings.actions()[a].action;
    t += action.id + "\t" + action.label + "\t" + action.key + "\t";
    for (const std::string& code : bindings.default_keys_of(int(a)))
      if (pc_scan_code_for(code) != 0) t += code + " ";
    t += "\t";
    for (int control : bindings.default_pad_of(int(a)))
      t += std::string(pad_control_names()[std::size_t(control)].id) + " ";
    t += "\n";
  }
  return t;
}

// A pad's controls, a line each: the name the settings keep (the settings
// file's, SDL's) and the words the panel shows, parted by a tab.
std::string pad_control_table() {
  std::string t;
  for (const PadControlName& control : pad_control_names())
    t += std::string(control.id) + "\t" + control.label + "\n";
  return t;
}

ColourTable rgba_colours(const pc::DacTable& dac) {
  ColourTable t = argb_colours(dac);
  // 0xAARRGGBB to the bytes R, G, B, A of ImageData (0xAABBGGRR read as one word).
  for (std::uint32_t& c : t)
    c = (c & 0xFF00FF00u) | ((c & 0x00FF0000u) >> 16) | ((c & 0x000000FFu) << 16);
  return t;
}

}  // namespace

void load_page_saves(const char* directory) { zb_page_load_saves(directory); }
void tell_page_ended(int status) { zb_page_ended(status); }

pc::Typematic page_typematic() {
  const int t = zb_page_typematic();
  if (t < 0) return {};
  return pc::Typematic{std::uint8_t(t & 31), std::uint8_t((t >> 8) & 3)};
}

BrowserFront::BrowserFront(const pc::ProgramInfo& info)
    : PacedFront({kSyncStepNs, kQuietSyncStepNs, kQuietAfterNs, kMinSleepNs, kIdleWaitNs},
                 rgba_colours, "the program waits for a key in text mode, where the page has no keyboard"),
      key_down_(browser_keys().size()),
      pad_(info.pad) {
  zb_page_take_keys(key_table(keys_typing(info.alt_keys)).c_str(),
                    event_codes(info.text_length).c_str());
  const Bindings bindings(info.actions, info.pad);
  actions_ = bindings.actions();
  action_holds_.assign(actions_.size(), 0);
  zb_page_take_actions(action_table(bindings).c_str(), pad_control_table().c_str());
}

std::uint64_t BrowserFront::real_now() const {
  return std::uint64_t(emscripten_get_now() * 1e6);
}

// --- the display ---------------------------------------------------------------

bool BrowserFront::open_display() {
  if (display_open_) return true;
  if (!zb_page_open_canvas()) return false;
  display_open_ = true;
  presenter_.restart();
  pc_.forget_pointer();
  return true;
}

void BrowserFront::close_display() {
  if (!display_open_) return;
  tell_key_wait(false);
  release_everything();
  zb_page_close_canvas();
  display_open_ = false;
}

// --- pacing --------------------------------------------------------------------

void BrowserFront::sleep_until_due() {
  // Input ends the sleep: the program takes it up at once, running a little
  // further ahead of real time, which the next sleep gives back.
  const std::uint64_t real_deadline = pacer_.real_for(pc::machine().clock.now_ns());
  for (;;) {
    std::uint64_t real = real_now();
    if (real + timing_.min_sleep_ns > real_deadline) return;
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

void BrowserFront::wait_for_key(std::uint64_t real_deadline) {
  tell_key_wait(true);
  if (presenter_.unchecked()) real_deadline = std::min(real_deadline, presenter_.next_check_ns());
  wait_for_event(real_deadline);
  pump();
  maybe_present(real_now());
  last_key_wait_ns_ = real_now();  // the wait goes on until the program takes a key
}

void BrowserFront::look_at_events() {
  pump();
  if (key_wait_told_ && real_now() - last_key_wait_ns_ > kKeyWaitOverNs) tell_key_wait(false);
}

void BrowserFront::tell_key_wait(bool waiting) {
  if (waiting == key_wait_told_) return;
  key_wait_told_ = waiting;
  zb_page_key_wait(waiting);
}

void BrowserFront::pause_while_away() {
  release_everything();
  zb_page_wait_until_back();
  // The clock stood still meanwhile: real time goes on from here.
  pacer_.start(pc::machine().clock.now_ns(), real_now());
  note_activity();
  presenter_.force();
}

void BrowserFront::hold_while(const std::function<bool()>& held) {
  constexpr std::uint64_t kLookEveryNs = 50 * kMs;
  presenter_.force();
  maybe_present(real_now());
  while (held()) {
    wait_for_event(real_now() + kLookEveryNs);
    pump();
    maybe_present(real_now());
  }
  pacer_.start(pc::machine().clock.now_ns(), real_now());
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
      case kPad: on_pad(e[0], e[1] != 0); break;
      case kPadAction: on_pad_action(e[0], e[1] != 0); break;
      case kText: on_text(e[0]); break;
      case kPointerAt: on_pointer_at(e[0], e[1], e[2], e[3]); break;
      case kPointerBy: on_pointer_by(e[0], e[1], e[2], e[3]); break;
      case kButton:
        // A press and its release reach the program at least one sync
        // apart, so that a quick click is seen: the rest waits its turn.
        if (on_button(e[0], e[1] != 0)) {
          note_activity();
          return true;
        }
        break;
      case kTypematic:
        pc::machine().keyboard.configure_typematic({std::uint8_t(e[0] & 31), std::uint8_t(e[1] & 3)},
                                                   pc::machine().clock.now_ns());
        break;
      case kCapture: pc_.forget_motion(); [[fallthrough]];
      case kPointerLeft: pc_.forget_pointer(); break;
      default: break;
    }
    if (zb_page_paused()) pause_while_away();
  }
  if (input) note_activity();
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
  pc_.hold(scan_code);
  pc_.press(scan_code, browser_key_word(scan_code, key_text, mods));
}

void BrowserFront::on_key_up(int key) {
  if (key < 0 || std::size_t(key) >= key_down_.size() || !key_down_[key]) return;
  key_down_[key] = false;
  pc_.let_go(browser_keys()[key].scan_code);
}

// A pad's control held by a touch control (each sends its own press and
// release) holds its PC key down; the key goes up with the last of them. A
// release the PC never saw the press of (it was let go while away) lets go
// of nothing.
void BrowserFront::on_pad(int control, bool down) {
  if (control < 0 || control >= kPadKeyControls) return;
  auto key = pad_key(PadControl(control), pad_);
  if (!key) return;
  int& holds = pad_holds_[std::size_t(control)];
  if (down) {
    if (holds++ == 0 && pc_.hold(key->scan_code)) pc_.press(key->scan_code, key->word);
  } else if (holds > 0 && --holds == 0) {
    pc_.let_go(key->scan_code);
  }
}

// A pad's control bound to `action` in the page's settings holds the
// action's PC key down, as a pad does in the window; the key goes up with
// the last control holding the action, and a release unseen as above lets
// go of nothing.
void BrowserFront::on_pad_action(int action, bool down) {
  if (action < 0 || std::size_t(action) >= actions_.size()) return;
  const BoundAction& bound = actions_[std::size_t(action)];
  int& holds = action_holds_[std::size_t(action)];
  if (down) {
    if (holds++ == 0 && pc_.hold(bound.scan_code)) pc_.press(bound.scan_code, bound.word);
  } else if (holds > 0 && --holds == 0) {
    pc_.let_go(bound.scan_code);
  }
}

// A character from the page's text field: typed as the PC's character,
// with no key of its own; characters the code page lacks are not typed.
void BrowserFront::on_text(int code_point) {
  if (code_point < 0) return;
  if (auto c = cp437_of(char32_t(code_point))) pc_.type(*c);
}

void BrowserFront::match_lock_keys(int modifiers) {
  pc_.match_lock_keys(modifiers & kCapsLockOnBit, modifiers & kNumLockOnBit);
}

void BrowserFront::release_everything() {
  std::fill(key_down_.begin(), key_down_.end(), false);
  pad_holds_.fill(0);
  std::fill(action_holds_.begin(), action_holds_.end(), 0);
  buttons_ = 0;
  pc_.release_everything();
}

// The pointer over the canvas: (x, y) in a `width` x `height` canvas (the 4:3
// view itself; the bars lie outside it). A pointer captured by a button
// held down goes on past the canvas's edges, to the driver's limits.
void BrowserFront::on_pointer_at(int x, int y, int width, int height) {
  presenter_.mark_unchecked();
  pc_.follow_pointer(ViewRect{0, 0, width, height}, x, y);
}

// Motion of a captured mouse (Pointer Lock), at the canvas's scale.
void BrowserFront::on_pointer_by(int dx, int dy, int width, int height) {
  presenter_.mark_unchecked();
  pc_.move_by(ViewRect{0, 0, width, height}, dx, dy);
}

bool BrowserFront::on_button(int bit, bool down) {
  if (bit != 1 && bit != 2 && bit != 4) return false;
  presenter_.mark_unchecked();
  std::uint16_t before = buttons_;
  if (down) buttons_ |= bit;
  else buttons_ &= ~bit;
  pc_.set_buttons(buttons_);
  return buttons_ != before;
}

// --- presenting ----------------------------------------------------------------

void BrowserFront::maybe_present(std::uint64_t real_ns) {
  if (!display_open_ || !presenter_.check_due(real_ns)) return;
  presenter_.checked(real_ns, kPresentIntervalNs);
  const CursorState cursor = driver_cursor();
  const ScreenRows rows = presenter_.changed_rows(cursor);
  if (rows.none()) return;
  const bool arrow_changed =
      presenter_.forced() || cursor.visible != presenter_.presented_cursor().visible;
  presenter_.draw(rows, cursor);
  if (arrow_changed) zb_page_hide_pointer(cursor.visible);  // one arrow, not two
  // The canvas keeps the rows that did not change: only the band from the
  // first changed row to the last goes to it, which is what the browser
  // copies and uploads.
  int first = 0, last = pc::kScreenHeight - 1;
  while (!rows[std::size_t(first)]) ++first;
  while (!rows[std::size_t(last)]) --last;
  zb_page_present(presenter_.image(), first, last - first + 1,
                  double(pc::machine().clock.now_ns()) / 1e6, int(clock_jumps_));
  note_activity();
  presenter_.presented(cursor);
}

}  // namespace front

/*
 * Runs the settings list that is drawn over the picture and edits the Settings it refers to in
 * place. items_ holds the lines in order, and chosen_ and scroll_ index into it; keys, pad, mouse
 * and wheel either move these or act on the chosen line. While capture_ is set, the next new key
 * press or pad control goes to a binding instead, until it is bound, given up or timed out by
 * tick(). Most actions leave their result in message_, which draw() shows under the list.
 */
#include "front/window/settings_screen.hpp"

#include <algorithm>

#include "front/window/font.hpp"
#include "front/window/notice.hpp"
#include "front/window/scaler.hpp"
#include "pc/vga.hpp"

namespace front {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000, kTitleInk = 0xFFFFFFFF, kInk = 0xFFD8D8D8,
                        kValueInk = 0xFFFFD850, kHeadingInk = 0xFF90B0FF, kHintInk = 0xFFB0B0B0,
                        kCaptureInk = 0xFF80FF80, kChosenBand = 0xFF304C80;
constexpr std::uint32_t kDimmed = 200;  // of 256 towards black: the list must read over any picture
// Two layouts share the list: plain settings put their value at kValueX, while actions and the
// heading use kKeyX and kBoundX. Bindings are cut at kRightEdge, which leaves room for the scroll
// marks.
constexpr int kLabelX = 6, kValueX = 126, kKeyX = 120, kBoundX = 156, kRightEdge = 312;
constexpr int kMessageY = 162, kMessageLines = 2, kFooterY = 188;
constexpr const char* kFooter = "Enter: change   Del: clear   Esc: close";

bool is_any(std::string_view code, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// `text` cut to `columns` characters, with "..." where it is cut.
std::string fitted(const std::string& text, std::size_t columns) {
  if (text.size() <= columns) return text;
  // The three dots count towards the width: 30 characters in 26 columns become 23 and the dots.
  // `columns` must be at least 3, as the subtraction is unsigned.
  return text.substr(0, columns - 3) + "...";
}

// Works in whole tenths, so no floating point is needed: 109 gives "10.9 a second".
std::string rate_words(const pc::Typematic& t) {
  const int tenths = t.tenths_per_second();
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " a second";
}

// Tints the pixels instead of replacing them, 176 of 256 towards `colour`. Rows are clipped to the
// screen, and two columns stay free at either side.
void fill_band(std::uint32_t* image, int y, int height, std::uint32_t colour) {
  for (int row = std::max(0, y); row < std::min(pc::kScreenHeight, y + height); ++row)
    for (int x = 2; x < pc::kScreenWidth - 2; ++x) {
      std::uint32_t& p = image[row * pc::kScreenWidth + x];
      p = blend(p, colour, 176);
    }
}

}  // namespace

// The position in items_ is also the row number on the screen: four settings at 0 to 3, the
// heading at 4, then action a at 5 + a, and the two commands last. The hint comes at the end
// because it reads the chosen item.
SettingsScreen::SettingsScreen(Settings& settings) : settings_(settings) {
  items_ = {{Kind::kPicture}, {Kind::kScanlines}, {Kind::kDelay}, {Kind::kRate}, {Kind::kHeading}};
  for (int a = 0; a < int(settings_.bindings.actions().size()); ++a)
    items_.push_back({Kind::kAction, a});
  items_.push_back({Kind::kDefaults});
  items_.push_back({Kind::kClose});
  message_ = hint();
}

// --- input ---------------------------------------------------------------------

void SettingsScreen::key(std::string_view code, bool repeat, std::uint64_t real_ns) {
  // A capture takes the key before the list sees it, so Escape or an arrow goes to bind_key()
  // rather than closing or moving. Repeats are dropped, or the Enter still held from starting the
  // capture would bind itself.
  if (capture_) {
    if (repeat) return;
    if (code == "F1") {
      capture_.reset();
      message_ = "Nothing bound.";
    } else {
      bind_key(code);
    }
    return;
  }
  // The moves are tested before the check for repeats, so a held arrow runs through the list,
  // while changing, binding, clearing and closing need a fresh press.
  if (is_any(code, {"ArrowUp", "Numpad8"})) step_choice(-1);
  else if (is_any(code, {"ArrowDown", "Numpad2"})) step_choice(+1);
  else if (is_any(code, {"PageUp", "Numpad9"})) step_choice(-kListRows);
  else if (is_any(code, {"PageDown", "Numpad3"})) step_choice(+kListRows);
  else if (is_any(code, {"Home", "Numpad7"})) choose(0);
  else if (is_any(code, {"End", "Numpad1"})) choose(int(items_.size()) - 1);
  else if (repeat) return;
  else if (is_any(code, {"ArrowLeft", "Numpad4"})) change(-1);
  else if (is_any(code, {"ArrowRight", "Numpad6"})) change(+1);
  else if (is_any(code, {"Enter", "NumpadEnter", "Space"})) {
    if (items_[std::size_t(chosen_)].kind == Kind::kAction) start_capture(real_ns);
    else activate();
  } else if (is_any(code, {"Delete", "Backspace", "NumpadDecimal"})) clear();
  else if (is_any(code, {"Escape", "F1"})) close();
}

// Follows key(): during a capture one button gives up and any other control is bound, even those
// that would otherwise move or close.
void SettingsScreen::pad(int control, std::uint64_t real_ns) {
  if (capture_) {
    if (control == kSettingsPadButton) {
      capture_.reset();
      message_ = "Nothing bound.";
    } else {
      bind_pad(control);
    }
    return;
  }
  switch (control) {
    case kPadDpadUp: case kLeftStickUp: step_choice(-1); break;
    case kPadDpadDown: case kLeftStickDown: step_choice(+1); break;
    case kPadDpadLeft: case kLeftStickLeft: change(-1); break;
    case kPadDpadRight: case kLeftStickRight: change(+1); break;
    case kPadA:
      if (items_[std::size_t(chosen_)].kind == Kind::kAction) start_capture(real_ns);
      else activate();
      break;
    case kPadX: clear(); break;
    case kPadB: case kPadBack: case kPadStart: case kPadGuide: close(); break;
    default: break;
  }
}

// Only the height counts, so a click anywhere along a line hits it. A click during a capture just
// ends the capture and does not also act on the line under it.
void SettingsScreen::click(int x, int y, bool right_button) {
  (void)x;
  if (capture_) {
    capture_.reset();
    message_ = "Nothing bound.";
    return;
  }
  if (y < kListTop || y >= kListTop + kListRows * kFontCellHeight) return;
  // With scroll_ at 3, a click on the third visible line gives 3 + 2 = 5.
  const int index = scroll_ + (y - kListTop) / kFontCellHeight;
  if (index >= int(items_.size()) || items_[std::size_t(index)].kind == Kind::kHeading) return;
  // The choice moves first, because clear(), start_capture(), activate() and change() all work on
  // the chosen line. The heading is ruled out above, so the choice lands on exactly this index.
  choose(index);
  const Kind kind = items_[std::size_t(index)].kind;
  if (kind == Kind::kAction) {
    if (right_button) clear();
    else start_capture(0);
  } else if (kind == Kind::kDefaults || kind == Kind::kClose) {
    if (!right_button) activate();
  } else {
    change(right_button ? -1 : +1);
  }
}

void SettingsScreen::wheel(int steps) {
  const int most = std::max(0, int(items_.size()) - kListRows);
  scroll_ = std::clamp(scroll_ - steps, 0, most);
  int target = std::clamp(chosen_, scroll_, scroll_ + kListRows - 1);
  // The heading cannot be chosen: the choice goes to the line below it if that is visible, else to
  // the one above.
  if (items_[std::size_t(target)].kind == Kind::kHeading)
    target += target + 1 < scroll_ + kListRows ? 1 : -1;
  chosen_ = target;
  message_ = hint();
}

// True means that a capture has just run out and the message has changed; the deadline itself
// already counts as late.
bool SettingsScreen::tick(std::uint64_t real_ns) {
  if (!capture_ || real_ns < capture_->until_ns) return false;
  capture_.reset();
  message_ = "Nothing bound: no key came.";
  return true;
}

// --- what the input does ---------------------------------------------------------

void SettingsScreen::choose(int index) {
  // Clamping comes first, so a page step past the end lands on the last line. A heading is then
  // passed in the direction of travel: from 2 to 4 gives 5, from 9 to 4 gives 3.
  index = std::clamp(index, 0, int(items_.size()) - 1);
  if (items_[std::size_t(index)].kind == Kind::kHeading) index += index > chosen_ ? 1 : -1;
  chosen_ = std::clamp(index, 0, int(items_.size()) - 1);
  // The list scrolls no further than needed: a choice one line below the last visible one moves it
  // by one line.
  if (chosen_ < scroll_) scroll_ = chosen_;
  if (chosen_ >= scroll_ + kListRows) scroll_ = chosen_ - kListRows + 1;
  // The heading shows with the first action.
  if (scroll_ > 0 && items_[std::size_t(scroll_ - 1)].kind == Kind::kHeading && chosen_ == scroll_)
    --scroll_;
  message_ = hint();
}

void SettingsScreen::step_choice(int by) {
  // The sum may lie outside the list, so the bounds are checked before the item is read; choose()
  // does the clamping.
  int index = chosen_ + by;
  if (index >= 0 && index < int(items_.size()) && items_[std::size_t(index)].kind == Kind::kHeading)
    index += by > 0 ? 1 : -1;
  choose(index);
}

// Steps the chosen setting by one, forwards or back. The picture mode wraps round and scanlines
// flip either way, while delay and rate stop at their ends. Lines without a value return early and
// keep their message.
void SettingsScreen::change(int by) {
  Settings& s = settings_;
  switch (items_[std::size_t(chosen_)].kind) {
    case Kind::kPicture: {
      constexpr PictureMode kModes[] = {PictureMode::kFourThree, PictureMode::kInteger,
                                        PictureMode::kSquarePixels};
      // The search ends only at a match, so kModes must hold every PictureMode that the settings
      // can have.
      int at = 0;
      while (kModes[at] != s.picture) ++at;
      // Adding 3 keeps the sum from going negative: from 0 backwards, (0 + 3 - 1) % 3 gives 2, the
      // last mode.
      s.picture = kModes[(at + 3 + (by > 0 ? 1 : -1)) % 3];
      break;
    }
    case Kind::kScanlines: s.scanlines = !s.scanlines; break;
    case Kind::kDelay:
      // The sum is an int, so 0 - 1 is clamped to 0 before the cast; in eight bits it would wrap
      // to 255.
      s.typematic.delay = std::uint8_t(std::clamp(s.typematic.delay + by, 0, pc::kTypematicDelays - 1));
      break;
    case Kind::kRate:  // more repeats a second have the lower rate numbers
      s.typematic.rate = std::uint8_t(std::clamp(s.typematic.rate - by, 0, pc::kTypematicRates - 1));
      break;
    default:
      return;
  }
  // Taken after the change, so that the hint is read from the settings as they now are.
  message_ = hint();
}

void SettingsScreen::activate() {
  switch (items_[std::size_t(chosen_)].kind) {
    case Kind::kDefaults:
      reset_to_defaults(settings_);
      message_ = "Everything is back to its defaults.";
      break;
    case Kind::kClose: close(); break;
    // Enter on a setting steps it forwards, like Right, so delay and rate stay put once they reach
    // their end.
    default: change(+1); break;
  }
}

// Does nothing on a line that is not an action, so callers need not check the kind.
void SettingsScreen::clear() {
  const Item& item = items_[std::size_t(chosen_)];
  if (item.kind != Kind::kAction) return;
  settings_.bindings.clear(item.action);
  message_ = settings_.bindings.actions()[std::size_t(item.action)].action.label +
             ": no key or pad control now. Enter binds one.";
}

// The chosen line must be an action, as its action number indexes the bindings; key(), pad() and
// click() check this first. The deadline is kCaptureNs after the time passed in.
void SettingsScreen::start_capture(std::uint64_t real_ns) {
  const int action = items_[std::size_t(chosen_)].action;
  capture_ = Capture{action, real_ns + kCaptureNs};
  message_ = "Press a key or a pad control for " +
             settings_.bindings.actions()[std::size_t(action)].action.label + " (" +
             settings_.bindings.actions()[std::size_t(action)].action.key + "). F1 gives up.";
}

void SettingsScreen::bind_key(std::string_view code) {
  // Copied out before the reset, which destroys the capture that holds it.
  const int action = capture_->action;
  capture_.reset();
  said(settings_.bindings.bind_key(action, code), key_label(code));
}

void SettingsScreen::bind_pad(int control) {
  const int action = capture_->action;
  capture_.reset();
  // `control` also indexes the table of names, so it must be a valid control number.
  said(settings_.bindings.bind_pad(action, control), pad_control_names()[std::size_t(control)].label);
}

void SettingsScreen::said(const Bindings::Result& result, const std::string& what) {
  const auto& actions = settings_.bindings.actions();
  const BoundAction& action = actions[std::size_t(items_[std::size_t(chosen_)].action)];
  switch (result.outcome) {
    case Bindings::Outcome::kBound:
      message_ = what + " now sends " + action.action.key + ": " + action.action.label + ".";
      break;
    case Bindings::Outcome::kAlready:
      message_ = what + " sends " + action.action.key + " already.";
      break;
    case Bindings::Outcome::kTaken:
      message_ = what + " is bound to " + actions[std::size_t(result.other)].action.label + " (" +
                 actions[std::size_t(result.other)].action.key +
                 ") already: not bound twice. Clear it there first.";
      break;
    case Bindings::Outcome::kReserved:
      message_ = what + " is the window's own or a lock key: it cannot be bound.";
      break;
  }
}

std::string SettingsScreen::hint() const {
  const Item& item = items_[std::size_t(chosen_)];
  switch (item.kind) {
    case Kind::kPicture:
      return "4:3 as a PC's monitor, whole multiples only, or square pixels. Left, Right.";
    case Kind::kScanlines: return "Dark lines between the picture's rows, as on a CRT.";
    case Kind::kDelay: return "How long a held key waits before it repeats. Left, Right.";
    case Kind::kRate: return "How often a held key repeats. Left, Right.";
    case Kind::kAction: return settings_.bindings.describe(item.action);
    case Kind::kDefaults: return "Keys, pad, picture and key repeat as they first were.";
    case Kind::kClose: return "Back to the game.";
    // The heading is never left as the choice, so it has no hint.
    case Kind::kHeading: break;
  }
  return "";
}

std::string SettingsScreen::value_of(const Item& item) const {
  const Settings& s = settings_;
  switch (item.kind) {
    case Kind::kPicture: return std::string(picture_mode_name(s.picture));
    case Kind::kScanlines: return s.scanlines ? "on" : "off";
    case Kind::kDelay: return std::to_string(s.typematic.delay_ms()) + " ms";
    case Kind::kRate: return rate_words(s.typematic);
    case Kind::kAction: return s.bindings.describe(item.action);
    default: return "";
  }
}

// --- what it shows ---------------------------------------------------------------

std::vector<SettingsScreen::Row> SettingsScreen::rows() const {
  // One row for each item, in the same order, which lets draw() use one index for both lists.
  std::vector<Row> rows;
  for (const Item& item : items_) {
    switch (item.kind) {
      case Kind::kPicture: rows.push_back({"Picture", "", value_of(item)}); break;
      case Kind::kScanlines: rows.push_back({"Scanlines", "", value_of(item)}); break;
      case Kind::kDelay: rows.push_back({"Key repeat delay", "", value_of(item)}); break;
      case Kind::kRate: rows.push_back({"Key repeat rate", "", value_of(item)}); break;
      case Kind::kHeading: rows.push_back({"Action", "Sends", "Keys and pad", true}); break;
      case Kind::kAction: {
        const BoundAction& a = settings_.bindings.actions()[std::size_t(item.action)];
        rows.push_back({a.action.label, a.action.key, value_of(item)});
        break;
      }
      case Kind::kDefaults: rows.push_back({"Back to defaults", "", ""}); break;
      case Kind::kClose: rows.push_back({"Close", "", ""}); break;
    }
  }
  return rows;
}

// Draws straight into the caller's image, so each call needs a freshly built picture: dimming
// takes a value of 255 to about 56, and a second pass over the same image would take it to about
// 12.
void SettingsScreen::draw(std::uint32_t* image) const {
  for (int i = 0; i < pc::kScreenBytes; ++i) image[i] = blend(image[i], kBlack, kDimmed);
  draw_text(image, (pc::kScreenWidth - text_width("Settings")) / 2, 2, "Settings", kTitleInk, kBlack);
  const std::vector<Row> all = rows();
  // The room is 312 - 156 = 156 pixels; cells 6 pixels wide, for example, would give 26 columns.
  const std::size_t bound_columns = std::size_t(kRightEdge - kBoundX) / kFontCellWidth;
  for (int line = 0; line < kListRows && scroll_ + line < int(all.size()); ++line) {
    const int index = scroll_ + line;
    const Row& row = all[std::size_t(index)];
    const int y = kListTop + line * kFontCellHeight;
    // The band goes down before the text, which would otherwise be tinted with it.
    if (index == chosen_) fill_band(image, y - 1, kFontCellHeight, kChosenBand);
    const bool action = items_[std::size_t(index)].kind == Kind::kAction;
    // While a capture runs, the chosen line shows the prompt in place of its bindings, and the
    // message below takes the same colour.
    const bool captured = capture_ && index == chosen_;
    const std::uint32_t ink = row.heading ? kHeadingInk : kInk;
    draw_text(image, kLabelX, y, row.label, ink, kBlack);
    if (row.heading || action) {
      draw_text(image, kKeyX, y, row.key, row.heading ? kHeadingInk : kInk, kBlack);
      draw_text(image, kBoundX, y, captured ? "press a key..." : fitted(row.value, bound_columns),
                row.heading ? kHeadingInk : captured ? kCaptureInk : kValueInk, kBlack);
    } else {
      draw_text(image, kValueX, y, row.value, kValueInk, kBlack);
    }
  }
  // Marks that more of the list lies above or below, right of the bindings.
  constexpr int kMarkX = pc::kScreenWidth - kFontCellWidth;
  // The upper mark needs lines scrolled off the top; the lower one needs lines past the last
  // visible row. A list that fits shows neither.
  if (scroll_ > 0) draw_text(image, kMarkX, kListTop, "^", kHintInk, kBlack);
  if (scroll_ + kListRows < int(all.size()))
    draw_text(image, kMarkX, kListTop + (kListRows - 1) * kFontCellHeight, "v", kHintInk, kBlack);
  int y = kMessageY;
  // The message is asked for in at most kMessageLines lines, which keeps it clear of the footer
  // below.
  for (const std::string& line : notice_lines(message_, WindowNotice::kColumns, kMessageLines)) {
    draw_text(image, kLabelX, y, line, capture_ ? kCaptureInk : kHintInk, kBlack);
    y += kFontCellHeight;
  }
  draw_text(image, (pc::kScreenWidth - text_width(kFooter)) / 2, kFooterY, kFooter, kInk, kBlack);
}

}  // namespace front

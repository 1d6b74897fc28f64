/*
 * Turns window events into calls on the replay's viewer and lays a status bar, timeline and help
 * text over the picture. handle() sorts the events: keys go to on_key(), clicks and drags on the
 * bar to seek_at_column(). Each sets a deadline that showing() reads along with the viewer's
 * state, and first_row(), wants_present() and draw() all rest on showing(). draw() remembers the
 * text it drew, so wants_present() can tell when another draw is due. Before control() gives it a
 * viewer, and after a take-over, events pass through and nothing is drawn.
 */
#include "front/window/viewer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "front/pacing.hpp"
#include "front/window/font.hpp"
#include "front/window/front.hpp"
#include "front/window/scaler.hpp"
#include "pc/vga.hpp"

namespace front {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000, kDarkened = 200;  // of 256 towards black
constexpr std::uint32_t kInk = 0xFFF0F0F0, kDim = 0xFF808080, kPlayed = 0xFFE0B040,
                        kTurnMark = 0xFF70A0F0, kRoundMark = 0xFFF06060;
// The timeline's row and its ends, in picture pixels.
constexpr int kLineLeft = 6, kLineRight = pc::kScreenWidth - 6;
// The playhead reaches three rows either side of this one, so six rows from the bottom keeps it
// inside the picture.
constexpr int kLineRow = pc::kScreenHeight - 6;

// Cuts down to whole tenths and does not round: 83,450,000,000 ns is 834 tenths, shown as 1:23.4.
// Minutes run on past 59, as there is no hours field.
std::string clock_text(std::uint64_t ns) {
  const std::uint64_t tenths = ns / 100'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(tenths / 600),
                static_cast<unsigned long long>(tenths / 10 % 60),
                static_cast<unsigned long long>(tenths % 10));
  return text;
}

// The speed is a power of two: 3 gives 8x, 0 gives 1x and -2 gives 1/4x.
std::string speed_text(int speed) {
  if (speed >= 0) return std::to_string(1 << speed) + "x";
  return "1/" + std::to_string(1 << -speed) + "x";
}

// A time past the end lands on the right end, and an empty replay on the left, which also avoids
// dividing by zero. The product is taken in 128 bits so that long times cannot overflow. Halfway
// through, the column is 6 + 308 / 2 = 160.
int column_of(std::uint64_t ns, std::uint64_t length_ns) {
  if (length_ns == 0) return kLineLeft;
  return kLineLeft + int((unsigned __int128)std::min(ns, length_ns) * (kLineRight - kLineLeft) / length_ns);
}

}  // namespace

WindowViewer::WindowViewer(WindowFront& front, std::string turn_name)
    : front_(front), turn_name_(std::move(turn_name)) {}

// --- the viewer's host -------------------------------------------------------------

void WindowViewer::pace(int speed) { front_.pace(speed); }

void WindowViewer::hold_while(const std::function<bool()>& held) { front_.hold_while(held); }

void WindowViewer::busy() {
  front_.look_at_events_now();
  front_.redraw();
}

void WindowViewer::view_changed() {
  // The later deadline wins, so a change of view never shortens the time the bar has left.
  shown_until_ns_ = std::max(shown_until_ns_, real_now_ns() + kShownNs);
  front_.redraw();
}

// --- the player's keys and mouse ------------------------------------------------------

bool WindowViewer::handle(const SDL_Event& event, const ViewRect& view, std::uint64_t real_ns) {
  if (!active()) return false;
  auto picture_point = [&view](int x, int y) {
    // Scales from window to picture: in a view 960 wide starting at 100, pointer x 580 gives 480 *
    // 320 / 960 = 160. A point outside the view gives a value outside the picture, which
    // seek_at_column() clamps.
    const int px = view.w > 0 ? (x - view.x) * pc::kScreenWidth / view.w : 0;
    const int py = view.h > 0 ? (y - view.y) * pc::kScreenHeight / view.h : 0;
    return std::pair{px, py};
  };
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& key = event.key.keysym;
      if (key.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) return false;  // the window's own keys
      // A release does nothing but is still claimed for the controls' keys, so the front is not
      // handed a release whose press it never got. It does not prolong the bar either.
      if (event.type == SDL_KEYUP) return on_key(key.sym, key.mod & KMOD_SHIFT, false);
      shown_until_ns_ = real_ns + kShownNs;
      return on_key(key.sym, key.mod & KMOD_SHIFT, true);
    }
    case SDL_MOUSEMOTION: {
      shown_until_ns_ = real_ns + kShownNs;
      // Once a drag has begun on the bar, it goes on seeking even when the pointer leaves the
      // bar's rows.
      if (dragging_) seek_at_column(picture_point(event.motion.x, event.motion.y).first);
      return dragging_;
    }
    case SDL_MOUSEBUTTONDOWN: {
      const auto [x, y] = picture_point(event.button.x, event.button.y);
      // With the help up, first_row() is 0, so a left click anywhere on the picture seeks.
      if (event.button.button != SDL_BUTTON_LEFT || !showing(real_ns) || y < first_row(real_ns))
        return false;
      dragging_ = true;
      seek_at_column(x);
      return true;
    }
    case SDL_MOUSEBUTTONUP:
      if (!dragging_ || event.button.button != SDL_BUTTON_LEFT) return false;
      dragging_ = false;
      return true;
    default:
      return false;
  }
}

bool WindowViewer::on_key(int key, bool shift, bool down) {
  session::Viewer& v = *viewer_;
  auto act = [down](auto&& what) {
    if (down) what();
    return true;
  };
  switch (key) {
    case SDLK_SPACE: return act([&] { v.toggle_pause(); });
    case SDLK_LEFT: return act([&] { v.seek_by(-kSmallStepNs); });
    case SDLK_RIGHT: return act([&] { v.seek_by(kSmallStepNs); });
    case SDLK_DOWN: return act([&] { v.seek_by(-kLargeStepNs); });
    case SDLK_UP: return act([&] { v.seek_by(kLargeStepNs); });
    case SDLK_HOME: return act([&] { v.seek_to(0); });
    case SDLK_END: return act([&] { v.seek_to(v.length_ns()); });
    case SDLK_COMMA: return act([&] { v.step_frame(false); });
    case SDLK_PERIOD: return act([&] { v.step_frame(true); });
    case SDLK_MINUS: case SDLK_KP_MINUS: return act([&] { v.set_speed(v.speed() - 1); });
    case SDLK_PLUS: case SDLK_KP_PLUS: return act([&] { v.set_speed(v.speed() + 1); });
    // SDL names the key without its Shift, so a plus typed as Shift and = arrives here. Without
    // Shift the speed is set to what it already is.
    case SDLK_EQUALS: return act([&] { v.set_speed(v.speed() + (shift ? 1 : 0)); });
    case SDLK_1: return act([&] { v.set_speed(0); });
    case SDLK_p: return act([&] { v.previous_turn(); });
    case SDLK_n: return act([&] { v.next_turn(); });
    case SDLK_RETURN: case SDLK_KP_ENTER: return act([&] { take_over(); });
    case SDLK_F1: case SDLK_h:
      return act([&] {
        help_ = !help_;
        front_.redraw();
      });
    default:
      return false;
  }
}

// The inverse of column_of(): column 160 of a 100 second replay seeks to 154 * 100 / 308 = 50
// seconds. Clamping first keeps the difference from going negative before it is multiplied as
// unsigned.
void WindowViewer::seek_at_column(int x) {
  const int column = std::clamp(x, kLineLeft, kLineRight);
  const std::uint64_t length = viewer_->length_ns();
  viewer_->seek_to(std::uint64_t((unsigned __int128)(column - kLineLeft) * length /
                                 (kLineRight - kLineLeft)));
}

void WindowViewer::take_over() {
  // The help closes even when the take-over is refused.
  help_ = false;
  if (!viewer_->take_over()) {
    front_.tell("Cannot take over: " + viewer_->why());
    return;
  }
  front_.retitle("", " - continued from " + viewer_->name() + ", recorded as a new replay");
  front_.tell("You play on from here: the game is recorded as a new replay.");
  front_.redraw();
}

// --- what the window shows --------------------------------------------------------------

bool WindowViewer::showing(std::uint64_t real_ns) const {
  if (!active()) return false;
  return help_ || viewer_->paused() || viewer_->seeking() || viewer_->at_end() ||
         real_ns < shown_until_ns_;
}

int WindowViewer::first_row(std::uint64_t real_ns) const {
  if (!showing(real_ns)) return pc::kScreenHeight;
  return help_ ? 0 : pc::kScreenHeight - kBarRows;
}

// Compares text, not pixels. The line holds tenths of a second, so a playing replay asks for a
// draw at each new tenth; the "?" stands for the help, and an empty string for no controls, so
// their vanishing counts as a change too.
bool WindowViewer::wants_present(std::uint64_t real_ns) const {
  const std::string now = showing(real_ns) ? status_line() + (help_ ? "?" : "") : "";
  return now != drawn_;
}

std::string WindowViewer::status_line() const {
  if (!viewer_) return "";
  const session::Viewer& v = *viewer_;
  // The first match wins: a replay that is both paused and at its end is reported as at its end.
  std::string state = v.seeking() ? "seeking" : v.program_over() ? "the end" : v.at_end() ? "the replay's end"
                      : v.paused() ? "paused" : "playing";
  std::string line = clock_text(v.position_ns()) + " / " + clock_text(v.length_ns()) + "  " + state;
  if (!v.seeking() && !v.at_end()) line += " " + speed_text(v.speed());
  int turns = 0, before = 0;
  for (const auto& m : v.moments())
    if (m.moment == pc::Moment::kTurn) {
      ++turns;
      // A turn exactly at the current position counts as reached: with turns at 1, 2 and 3
      // seconds, the number at 2 seconds is 2.
      if (m.ns <= v.position_ns()) ++before;
    }
  if (turns > 0) line += "  " + turn_name_ + " " + std::to_string(before);
  return line + "  F1 keys";
}

std::vector<std::string> WindowViewer::help_lines() const {
  return {"Watching " + (viewer_ ? viewer_->name() : std::string()),
          "",
          "Space        pause, play on",
          "Left Right   5 seconds back, on",
          "Down Up      a minute back, on",
          "Home End     the start, the end",
          ", .          a frame back, on (paused)",
          "- +  1       slower, faster, real speed",
          "P N          the previous, the next " + turn_name_,
          "Enter        take over: play on from here",
          "             (recorded as a new replay)",
          "mouse        click or drag on the bar",
          "F1 H         these keys",
          "",
          "Close the window to leave."};
}

void WindowViewer::draw(std::uint32_t* image, std::uint64_t real_ns) {
  if (!showing(real_ns)) {
    // Matches the empty string wants_present() builds when nothing shows, so no further draw is
    // asked for.
    drawn_.clear();
    return;
  }
  const session::Viewer& v = *viewer_;
  const int top = first_row(real_ns);
  for (int i = top * pc::kScreenWidth; i < pc::kScreenBytes; ++i)
    image[i] = blend(image[i], kBlack, kDarkened);
  if (help_) {
    const std::vector<std::string> lines = help_lines();
    int y = 8;
    for (const std::string& line : lines) {
      draw_text(image, 40, y, line, kInk, kBlack);
      y += kFontCellHeight + 1;
    }
  }
  const std::string line = status_line();
  draw_text(image, kLineLeft, pc::kScreenHeight - kBarRows + 3, line, kInk, kBlack);
  // The timeline: what has played, the moments along it, where it stands.
  const std::uint64_t length = v.length_ns();
  const int here = column_of(v.position_ns(), length);
  auto put = [image](int x, int y, std::uint32_t colour) {
    if (x >= 0 && x < pc::kScreenWidth && y >= 0 && y < pc::kScreenHeight)
      image[y * pc::kScreenWidth + x] = colour;
  };
  for (int x = kLineLeft; x <= kLineRight; ++x)
    for (int y = kLineRow - 1; y <= kLineRow + 1; ++y) put(x, y, x <= here ? kPlayed : kDim);
  // Turns get a single pixel just above the line, other moments a mark three rows tall. Where two
  // share a column, the later in the list is painted over the earlier.
  for (const auto& m : v.moments()) {
    const int x = column_of(m.ns, length);
    const bool round = m.moment != pc::Moment::kTurn;
    for (int y = kLineRow - (round ? 4 : 2); y <= kLineRow - 2; ++y)
      put(x, y, round ? kRoundMark : kTurnMark);
  }
  // Drawn last, so the playhead stays visible over the line and the marks.
  for (int y = kLineRow - 3; y <= kLineRow + 3; ++y)
    for (int x = here - 1; x <= here + 1; ++x) put(x, y, kInk);
  // Must be put together just as in wants_present(), or the two would never match and the window
  // would be redrawn without end.
  drawn_ = line + (help_ ? "?" : "");
}

}  // namespace front

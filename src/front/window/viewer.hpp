// The window's controls for watching a replay (zelbrock --watch FILE): the
// keys and the mouse drive the replay's viewer (session/viewer.hpp), and a
// bar over the bottom of the picture shows where it stands, with the
// program's moments (each piece, each game's start) along its timeline.
//
//   Space          pause, play on
//   Left, Right    5 seconds back, on         Down, Up    a minute back, on
//   Home, End      the start, the end         , .         a frame back, on
//   - + 1          slower, faster, real speed (a quarter to eight times)
//   P, N           the previous, the next piece (the program's turn)
//   Enter          take over: play on from here, recorded as a new replay
//   F1, H          these keys over the picture
//   the mouse      a click or a drag on the bar seeks there
//
// The bar shows while the replay is paused, at its end and during a seek,
// and for a few seconds after a key or the mouse moved; like the window's
// notices it is laid over the presented image, never into video memory.
// The window's own keys (fullscreen, F12) work as ever. Once the player has
// taken over, the controls are gone and the window is a game's.
//
// launch/window.cpp makes it the window front's viewer and the viewer's
// host for a --watch run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "front/view.hpp"
#include "session/viewer.hpp"

union SDL_Event;

namespace front {

class WindowFront;

class WindowViewer : public session::ViewHost {
 public:
  // The bar and the help stay this long after a key or the mouse moved.
  static constexpr std::uint64_t kShownNs = 3'000'000'000;
  static constexpr std::int64_t kSmallStepNs = 5'000'000'000, kLargeStepNs = 60'000'000'000;
  // The rows the bar covers at the bottom of the picture.
  static constexpr int kBarRows = 24;

  // `turn_name`: what the program calls a turn ("piece"), for the help.
  WindowViewer(WindowFront& front, std::string turn_name);
  // The viewer the controls drive; made after this, as it needs its host.
  void control(session::Viewer& viewer) { viewer_ = &viewer; }

  // --- the viewer's host ----------------------------------------------------------
  void pace(int speed) override;
  void hold_while(const std::function<bool()>& held) override;
  void busy() override;
  void view_changed() override;

  // --- the window front's part ----------------------------------------------------
  // Takes an event of the player's: true when it was the controls'.
  // `view`: where the picture lies in the window, for the pointer.
  bool handle(const SDL_Event& event, const ViewRect& view, std::uint64_t real_ns);
  // The first row the controls cover at `real_ns` (the picture's height for none).
  int first_row(std::uint64_t real_ns) const;
  // True when what the controls show has changed since the last draw.
  bool wants_present(std::uint64_t real_ns) const;
  // Draws the controls over a 320 x 200 0xAARRGGBB image.
  void draw(std::uint32_t* image, std::uint64_t real_ns);

  // The text of the bar's line and of the help, for the tests.
  std::string status_line() const;
  std::vector<std::string> help_lines() const;

 private:
  bool active() const { return viewer_ && !viewer_->taken_over(); }
  bool showing(std::uint64_t real_ns) const;
  // A key of the controls going down or up: true when it is theirs.
  bool on_key(int key, bool shift, bool down);
  // Seeks to where pixel column `x` of the picture lies on the timeline.
  void seek_at_column(int x);
  void take_over();

  WindowFront& front_;
  const std::string turn_name_;
  session::Viewer* viewer_ = nullptr;
  bool help_ = false;
  bool dragging_ = false;
  std::uint64_t shown_until_ns_ = 0;
  std::string drawn_;  // what the last draw showed
};

}  // namespace front

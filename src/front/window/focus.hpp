// The focus pause of the window front. While the window is in the
// background the whole virtual PC stands still: the front stops calling
// back into the program, so its clock does not move and the game cannot
// tell (nothing is skipped or lost); the picture is shown dimmed with a
// line saying so, laid over the presented image and never written into
// video memory. When the focus comes back the front re-bases its pacing on
// the clock as it stood, so there is no jump. `--no-focus-pause` turns it off.
//
// The front (front/window/front.cpp) reports the window's focus events here,
// asks `pausing` after each batch of events and then waits in its own loop.
#pragma once

#include <cstdint>

namespace front {

class FocusPause {
 public:
  static constexpr const char* kLine = "Paused - click the window to go on";

  explicit FocusPause(bool enabled) : enabled_(enabled) {}
  bool enabled() const { return enabled_; }

  void focus_lost() { pausing_ = enabled_; }
  void focus_gained() { pausing_ = false; }
  // The window has lost the focus and not got it back: hold the PC.
  bool pausing() const { return pausing_; }

  // The paused look over a 320 x 200 0xAARRGGBB image: the picture dimmed,
  // the line across its middle.
  static void draw(std::uint32_t* image);

 private:
  bool enabled_;
  bool pausing_ = false;
};

}  // namespace front

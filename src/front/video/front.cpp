/*
 * Records a headless run as video, one picture for each retrace of the PC's clock. sync writes the
 * pictures that have fallen due before the base front does its work, and asks to be woken by the
 * next retrace. finish adds those still due and closes the file, unless an earlier picture failed.
 */
#include "front/video/front.hpp"

#include <algorithm>

#include "front/image.hpp"
#include "front/presenter.hpp"
#include "pc/machine.hpp"
#include "pc/vga.hpp"

namespace front {

namespace {
// 13h in decimal; in other modes the video shows black.
constexpr int kGraphicsMode = 19;
// A failed picture ends the run with this status (the message says why).
constexpr int kVideoFailed = 4;
}  // namespace

VideoFront::VideoFront(session::Script script, std::unique_ptr<VideoEncoder> encoder,
                       bool display_available, std::function<void(std::uint64_t)> progress)
    : HeadlessFront(std::move(script), display_available, 0),
      encoder_(std::move(encoder)),
      progress_(std::move(progress)),
      image_(pc::kScreenBytes) {}

void VideoFront::pictures_up_to(std::uint64_t now_ns) {
  if (pc::retrace_ns(next_retrace_) > now_ns || !error_.empty()) return;
  const pc::Machine& m = pc::machine();
  const ColourTable colours = argb_colours(m.vga.dac());
  if (m.vga.mode() == kGraphicsMode) {
    convert_screen(pc::video_memory, colours, image_.data());
    if (const CursorState cursor = driver_cursor(); cursor.visible)
      draw_mouse_cursor(image_.data(), cursor.x, cursor.y);
  } else {
    std::fill(image_.begin(), image_.end(), 0xFF000000u);
  }
  // The image is made once and added for each retrace passed: if three are due, three equal
  // pictures keep the video in time.
  for (; pc::retrace_ns(next_retrace_) <= now_ns; ++next_retrace_) {
    if (!encoder_->add(image_.data(), colours.data())) {
      // Stored before the run is ended, so that finish reports the failure and leaves the encoder
      // unfinished.
      error_ = encoder_->error();
      pc::end_run(kVideoFailed, error_);
    }
  }
  if (progress_) progress_(now_ns);
}

std::uint64_t VideoFront::sync(std::uint64_t now_ns) {
  pictures_up_to(now_ns);
  const std::uint64_t wake = HeadlessFront::sync(now_ns);
  return std::min(wake, pc::retrace_ns(next_retrace_));
}

bool VideoFront::finish() {
  if (error_.empty()) pictures_up_to(pc::machine().clock.now_ns());
  if (error_.empty() && !encoder_->finish()) error_ = encoder_->error();
  return error_.empty();
}

}  // namespace front

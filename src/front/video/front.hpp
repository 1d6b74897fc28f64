// The video exporter (zelbrock-headless --video FILE SCRIPT): the script run
// in emulated time as zelbrock-headless runs it, and the picture of every
// retrace (pc::retrace_ns) written to a video (encoder.hpp). A picture is
// what the monitor showed: the screen through the DAC, with the mouse
// driver's arrow where the driver shows it; black while no graphics mode is
// set. The video begins at power-on and ends with the run: the script's
// `end`, its last line (no second of grace after it: a replay ends where it
// ends), or the program's own end. `snap` lines write nothing.
//
// The launcher (launch/headless.cpp) runs the program on it, then calls
// finish.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "front/video/encoder.hpp"
#include "session/headless.hpp"

namespace front {

class VideoFront : public session::HeadlessFront {
 public:
  // `progress` is told the emulated time reached, now and then.
  VideoFront(session::Script script, std::unique_ptr<VideoEncoder> encoder, bool display_available,
             std::function<void(std::uint64_t now_ns)> progress);

  std::uint64_t sync(std::uint64_t now_ns) override;

  // After the run: the pictures up to its end, and the file closed. False,
  // with error(), when the video could not be written (it is removed then).
  bool finish();
  const std::string& error() const { return error_; }
  std::uint64_t pictures() const { return encoder_->pictures(); }

 protected:
  std::optional<std::string> write_snapshot(const std::string&) override { return std::nullopt; }

 private:
  // The pictures of the retraces up to `now_ns`, all of the screen as it stands.
  void pictures_up_to(std::uint64_t now_ns);

  std::unique_ptr<VideoEncoder> encoder_;
  std::function<void(std::uint64_t)> progress_;
  std::uint64_t next_retrace_ = 0;
  std::vector<std::uint32_t> image_;
  std::string error_;
};

}  // namespace front

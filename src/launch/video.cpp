/*
 * Runs a script without a window and encodes its pictures into a video. The save directory is
 * first swapped for a scratch one, then the encoder is opened and moved into the VideoFront that
 * the machine is powered on with. Once the program returns or throws RunEnded, the video is
 * finished. Failures of setup and writing return 1 or 4; a run that ended badly still has its
 * video finished, and its own status is returned.
 */
#include "launch/video.hpp"

#include <cstdio>
#include <memory>

#include "front/video/encoder.hpp"
#include "front/video/front.hpp"
#include "front/video/progress.hpp"
#include "launch/boot.hpp"
#include "pc/vga.hpp"
#include "session/script.hpp"
#include "session/starting_files.hpp"

namespace launch {

namespace {

constexpr const char* kName = "zelbrock-headless";

}  // namespace

int export_video(const VideoChoice& choice, session::Script script, pc::PowerOnSettings settings,
                 bool display, pc::Program program, const pc::ProgramInfo& info) {
  std::vector<std::string> left_out;
  session::ScratchSaves scratch(session::program_files(script, info.saved_files, left_out));
  for (const std::string& line : left_out) std::fprintf(stderr, "%s: %s\n", kName, line.c_str());
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s: %s\n", kName, scratch.why().c_str());
    return 1;
  }
  settings.directories.save = scratch.path();

  std::string error;
  std::unique_ptr<front::VideoEncoder> encoder =
      front::VideoEncoder::open(choice.path, int(choice.scale), error);
  if (!encoder) {
    std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
    return 4;
  }
  const front::VideoKind kind = *front::video_kind_of(choice.path);
  // The length is taken here because the script is moved into the front just below.
  front::ProgressLine progress(std::string(kName) + ": " + choice.path,
                             session::script_length_ns(script));
  front::VideoFront front(std::move(script), std::move(encoder), display,
                          [&progress](std::uint64_t now) { progress.at(now); });
  pc::power_on(front, settings);
  int status = 0;
  try {
    program();
  } catch (const pc::RunEnded& ended) {
    // The script's end and its last line are the video's end.
    if (ended.status != 0 && ended.status != 3) status = ended.status;
    // The run's message is held back when the front has an error of its own, which the branch
    // after finish prints.
    if (status != 0 && front.error().empty())
      std::fprintf(stderr, "%s: %s\n", kName, ended.what());
  }
  const std::uint64_t end_ns = pc::machine().clock.now_ns();
  release_program_heap(info);
  const bool written = front.finish();
  progress.done();
  // front is a local of this function, so the machine must not keep its address past the return.
  pc::machine().front = nullptr;
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", kName, front.error().c_str());
    return 4;
  }
  const int width = pc::kScreenWidth * int(choice.scale), height = pc::kScreenHeight * int(choice.scale);
  std::fprintf(stderr, "%s: wrote %s: %s, %d x %d, %llu pictures, %s of emulated time\n", kName,
               choice.path.c_str(), front::video_kind_name(kind), width, height,
               static_cast<unsigned long long>(front.pictures()), session::moment_text(end_ns).c_str());
  return status;
}

}  // namespace launch

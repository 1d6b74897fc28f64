// zelbrock-headless --video FILE [--scale N] SCRIPT: the script's run as a
// video (front/video), from a scratch save directory that starts with the
// script's files (or copies of those in the save directory), so that an
// export never changes the player's table. Called by run_headless.
#pragma once

#include <string>

#include "pc/machine.hpp"
#include "pc/program.hpp"
#include "session/script.hpp"

namespace launch {

struct VideoChoice {
  std::string path;  // none: no video
  long long scale = 3;
};

// Runs `program` on `script` into the video `choice`; the exit status: 0
// once the video is written whole, whatever way the run ended (its `end`,
// its last line, the program's own end), 4 when it could not be written,
// 1 when no scratch directory could be made.
int export_video(const VideoChoice& choice, session::Script script, pc::PowerOnSettings settings,
                 bool display, pc::Program program, const pc::ProgramInfo& info);

}  // namespace launch

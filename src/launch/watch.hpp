// zelbrock --watch FILE: a replay watched in the window with the viewer's
// controls (session/viewer.hpp, front/window/viewer.hpp), from a scratch save
// directory that holds the replay's starting files, so that the player's own
// table is never read or written. A take-over records the player's game as
// a continued replay: into --record FILE when given, else beside the replay
// (NAME-continued.zbs, numbered when taken).
#pragma once

#include <string>

#include "front/window/front.hpp"
#include "pc/machine.hpp"
#include "pc/program.hpp"

namespace launch {

struct WatchChoice {
  std::string path;         // the replay
  std::string record_path;  // --record: where a take-over writes; empty: beside the replay
  bool overwrite = false;   // --overwrite
};

// Runs the viewer on `choice.path` with `settings` (its directories settled
// as for a replay); the exit status.
int watch_replay(const WatchChoice& choice, front::WindowOptions options,
                 pc::PowerOnSettings settings, pc::Program program, const pc::ProgramInfo& info);

}  // namespace launch

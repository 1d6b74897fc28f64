// The page's side of a session's replay: the page records every session
// from power-on (session/record.hpp, into the page's memory file system) and
// offers it once a game is over ("Download the replay", "Copy a link":
// web/replay.js); a replay the page was given plays under --replay.
#pragma once

#include <string>

namespace front {

// Tells the page that the recording at `path` holds a whole game now: it
// offers the replay, and reads the file when the player takes it.
void offer_page_replay(const std::string& path);

}  // namespace front

// What made a recording: the program's name and version, and the virtual
// PC's cost table (pc/costs.hpp), its speed. A recording replays exactly on
// the program and the PC it was made on; so it names both (`version` and
// `costs` lines), and a replay made by another says so before it plays, and
// plays all the same.
#pragma once

#include <optional>
#include <string>

#include "session/script.hpp"

namespace session {

// This PC's cost table as a `costs` line holds it: each service's cost in
// emulated nanoseconds ("memory=1000 port=1000 ...").
std::string cost_table();

// The lines that name this program and this PC: `version TEXT`, `costs TEXT`.
std::string provenance_lines();

// What to tell the player before `script` plays, when it names another
// version or another cost table; nothing for a script that names neither
// (written by hand) or names this program and PC.
std::optional<std::string> made_elsewhere(const Script& script);

}  // namespace session

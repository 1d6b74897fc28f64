// The program's moments (pc::Moment: a turn, a round begun or over), each
// at the emulated moment it came, for whoever listens on the host's side: a
// viewer of a replay marks them on its timeline and steps between them, the
// page offers the session's replay once a round is over.
//
// The launcher hands tell_moment to the program (pc::ProgramInfo::
// tell_moments); one receiver at a time takes what it tells.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/program.hpp"

namespace session {

// The program's listener: passes `moment` on, with the clock, to the receiver.
void tell_moment(pc::Moment moment);

using MomentReceiver = std::function<void(pc::Moment moment, std::uint64_t at_ns)>;
// Puts `receiver` in place (an empty one: none). The caller keeps what it
// refers to alive meanwhile.
void receive_moments(MomentReceiver receiver);

}  // namespace session

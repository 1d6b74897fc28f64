// The game's events as the moments a viewer of a replay steps between
// (pc::Moment): a piece came (a turn), a game began, a game ended. The host
// side knows no game; this is all it hears of one. Called through
// pc::ProgramInfo::tell_moments (program_info.cpp).
#pragma once

#include "pc/program.hpp"

namespace zelbrock {

// Makes the game tell `listener` its moments from now on, as the game's
// listener (state/game_events.hpp); null stops it.
void tell_moments(pc::MomentListener listener);

}  // namespace zelbrock

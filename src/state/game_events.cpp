/*
 * Holds the one listener slot, empty until something hooks in.
 */
#include "state/game_events.hpp"

namespace zelbrock {

gamelistenertype* game_listener = nullptr;

}  // namespace zelbrock

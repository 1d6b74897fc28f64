// Calibration of the fall timing against the BIOS clock tick.
#pragma once

namespace zelbrock {

// Counts how often the tick can be read within one whole tick and sets
// starting_delay to 0.005 times that count: the wait for one row at level 0,
// in the scale of the play loop's wait (0.01 a pass). A pass of the play
// loop costs far more than a tick read, and that ratio alone sets the game's
// speed. Called once by main() at start, before the first game.
void set_delay_size();

}  // namespace zelbrock

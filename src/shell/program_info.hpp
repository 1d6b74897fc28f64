// What the program tells the launcher, and through it the PC and the
// fronts, about itself: the files it reads from its data directory and
// saves, its controls for --help, what a pad's buttons type and the keys it
// takes with Alt. Called by the three mains (src/launch).
#pragma once

#include "pc/program.hpp"

namespace zelbrock {

// The data files are the fonts and pictures that main() and the menu screen
// open, by the names they open them with; the build makes exactly these
// (assets/).
pc::ProgramInfo program_info();

}  // namespace zelbrock

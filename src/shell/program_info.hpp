// What the executables tell the virtual PC about the program: the files it
// reads from its data directory and its controls, for --help. Called by the
// entries of zelbrock (launch/main_window.cpp) and zelbrock-headless
// (launch/main_headless.cpp).
#pragma once

#include "launch/boot.hpp"

namespace zelbrock {

// The data files are the fonts and pictures that main() and the menu screen
// open, by the names they open them with; the build makes exactly these
// (assets/).
launch::ProgramInfo program_info();

}  // namespace zelbrock

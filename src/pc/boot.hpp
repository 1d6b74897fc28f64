// Entry points of the two fronts: each powers on the virtual PC, runs the
// program on it and returns the process's exit status. The executables'
// main() functions call one of these with the program's entry.
#pragma once

namespace pc {

using Program = void (*)();

// zelbrock-headless [OPTION]... SCRIPT (--help lists the options)
// Runs `program` on the input script SCRIPT (- for standard input); see
// docs/headless.md. Exit status: the program's (0), 0 after `end` and after
// --help or --version, 2 for a bad command line or script, 3 when the
// script ran out first.
int run_headless(int argc, char** argv, Program program);

// zelbrock [OPTION]...: runs `program` in a window (SDL2).
int run_window(int argc, char** argv, Program program);

}  // namespace pc

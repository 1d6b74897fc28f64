// What the fuzz targets share: one headless PC, powered on afresh for each
// input (a reset of a few microseconds: no window, no parsing of the same
// script again), the input written to a scratch directory in memory, and
// the game's own fonts and background pictures, loaded once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "session/headless.hpp"

namespace zb_fuzz {

// The scratch directory that the PC's current directory stands for: made in
// $ZELBROCK_FUZZ_SCRATCH, else on a memory file system (/dev/shm) when there
// is one, so that writing the input and the high-score table costs no disk;
// removed when the process exits normally (fuzz/run.sh removes the rest).
const std::string& scratch_directory();

// Powers on the PC with a headless front that plays `script` (the format of
// docs/headless.md), its current directory the scratch directory, and sets
// mode 19 (2 ms of emulated time). A run that polls on after the script has
// run out ends (pc::RunEnded) 20 emulated milliseconds later.
void power_on_in_mode19(const std::string& script = "");

// Sets the PC's timer to 1 kHz, as a program's set_count_rate(1000) would:
// every wait for a tick then takes 1/55 of the polling it takes at the
// usual 18.2 Hz, while every path of the code stays the same.
void speed_up_timer();

// Called after each input: gives back the heap blocks the input took (a
// RunEnded leaves them behind), keeping those of load_game_media().
void end_input();

// Writes `size` bytes to `name` in the scratch directory, replacing it.
void write_file(const char* name, const std::uint8_t* data, std::size_t size);

// The whole contents of `name` in the scratch directory, or an empty string
// when it cannot be read.
std::string read_file(const char* name);

// The path of a data file in the build's game directory (ZELBROCK_GAME_DIR,
// or the directory compiled in).
std::string game_file(const char* name);

// Loads "scrib.blf" into the second font slot and "6x6.blf" into the
// current one, and backg1.pic and backg2.pic into backgpic: what the game
// holds when the high-score check runs. Called once, before the first input.
void load_game_media();

}  // namespace zb_fuzz

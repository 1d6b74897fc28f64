// What the fuzz targets share: a fresh headless PC for each input, the
// input written to a file in the working directory, and the game's own
// fonts and background pictures from the build's game directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/headless.hpp"

namespace zb_fuzz {

// Powers on a fresh PC whose headless front plays `script` (the format of
// docs/headless.md) and sets mode 19. A run that polls on after the script
// has run out ends (pc::RunEnded) one emulated second later.
void power_on_in_mode19(const std::string& script = "");

// Writes `size` bytes to `name` in the working directory, replacing it.
void write_file(const char* name, const std::uint8_t* data, std::size_t size);

// The whole contents of `name`, or an empty string when it cannot be read.
std::string read_file(const char* name);

// The path of a data file in the build's game directory (ZELBROCK_GAME_DIR,
// or the directory compiled in).
std::string game_file(const char* name);

// Loads "scrib.blf" into the second font slot and "6x6.blf" into the
// current one, and backg1.pic and backg2.pic into backgpic: what the game
// holds when the high-score check runs. Called once, before the first input.
void load_game_media();

}  // namespace zb_fuzz

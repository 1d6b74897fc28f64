// Helpers for the shell tests: the game's data files copied into the
// test's working directory, as the game finds them when it runs
// (zb_test::copy_data_files).
#pragma once

#include "support/files.hpp"

// Test support: a file's bytes, and the game's data files copied where a
// test runs the program, as the game finds them when it runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zb_test {

// The whole file, as bytes; empty when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Copies the fonts and pictures from the build's game directory
// (ZELBROCK_GAME_DIR) into `to`; HSCR.DAT is not copied.
inline void copy_data_files(const std::filesystem::path& to = ".") {
  const char* dir = std::getenv("ZELBROCK_GAME_DIR");
  ASSERT_NE(dir, nullptr) << "ZELBROCK_GAME_DIR is not set";
  int copied = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".blf" || ext == ".PIC" || ext == ".pic") {
      std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
      ++copied;
    }
  }
  ASSERT_EQ(copied, 15) << "the data files are not built in " << dir;
}

}  // namespace zb_test

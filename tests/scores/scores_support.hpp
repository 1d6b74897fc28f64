// Helpers for the high-score tests: a font of solid cells (so that a text's
// cells show on the screen as filled rectangles), HSCR.DAT written and read
// as bytes, snapshots of the screen, and the fixture of the table's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"
#include "support/test_pc.hpp"

namespace zb_test {

// Makes a font of w x h glyphs, every pixel set, the current font.
inline void use_solid_font(int w, int h) {
  zelbrock::unload_font();
  auto** table = static_cast<unsigned char**>(zelbrock::malloc(256 * sizeof(unsigned char*)));
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char*>(zelbrock::malloc(std::size_t(w * h + 2)));
    table[c][0] = std::uint8_t(w);
    table[c][1] = std::uint8_t(h);
    for (int i = 0; i < w * h; ++i) table[c][2 + i] = 1;
  }
  zelbrock::font = table;
  zelbrock::xfontsize = std::uint8_t(w);
  zelbrock::yfontsize = std::uint8_t(h);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a table file as the program writes it: CR LF line ends.
inline std::string table_bytes(const Entries& entries) {
  std::string out;
  for (const auto& [name, score] : entries) out += name + "\r\n" + score + "\r\n";
  return out;
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Ten entries "P0".."P9" with the scores given, best first.
inline Entries ten_entries(const std::vector<std::string>& scores) {
  Entries e;
  for (std::size_t i = 0; i < scores.size(); ++i) e.push_back({"P" + std::to_string(i), scores[i]});
  return e;
}

// The scores of a full table, best first.
inline const std::vector<std::string> kTenScores = {"1000", "900", "800", "700", "600",
                                                    "500",  "400", "300", "200", "100"};

// A fresh PC in mode 19 with a 6 x 6 font of solid cells, and no HSCR.DAT
// or HSCR.NEW left from a test before.
class TableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("HSCR.DAT");
    std::filesystem::remove_all("HSCR.NEW");
    power_on_in_mode19();
    use_solid_font(6, 6);
  }
};

using Screen = std::vector<std::uint8_t>;
inline Screen snapshot() { return Screen(zelbrock::vmem, zelbrock::vmem + 64000); }

}  // namespace zb_test

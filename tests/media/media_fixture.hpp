// Helpers for the font and picture-file tests: files written byte for byte,
// fonts built in memory, and a fixture that starts each test on a fresh PC
// in mode 19 with both font slots empty.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "media/font.hpp"
#include "support/test_pc.hpp"

namespace zb_test {

using Bytes = std::vector<unsigned char>;

inline void write_file(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a w x h font into the current slot (through the runtime's heap, as
// load_font would); glyph c's pixel (i, j) is set where set(c, i, j).
inline void make_font(int w, int h, const std::function<bool(int, int, int)>& set) {
  using namespace zelbrock;
  unload_font();
  font = static_cast<unsigned char**>(zelbrock::malloc(256 * sizeof(unsigned char*)));
  xfontsize = static_cast<unsigned char>(w);
  yfontsize = static_cast<unsigned char>(h);
  for (int c = 0; c < 256; ++c) {
    font[c] = static_cast<unsigned char*>(zelbrock::malloc(static_cast<std::size_t>(w * h + 2)));
    font[c][0] = xfontsize;
    font[c][1] = yfontsize;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) font[c][2 + j * w + i] = set(c, i, j) ? 1 : 0;
  }
}

// Releases both slots and zeroes the sizes, so that each test starts as the
// program does.
inline void empty_font_slots() {
  using namespace zelbrock;
  unload_font();
  toggle_fonts();
  unload_font();
  xfontsize = yfontsize = xfontsize2 = yfontsize2 = 0;
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    power_on_in_mode19();
    empty_font_slots();
  }
  void TearDown() override { empty_font_slots(); }
};

}  // namespace zb_test

// Helpers for the graphics tests: snapshots of the frame buffer, a busy
// background, and picture blocks built from a formula.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/primitives.hpp"

namespace zb_test {

using Screen = std::vector<std::uint8_t>;

inline Screen snapshot() { return Screen(zelbrock::vmem, zelbrock::vmem + 64000); }

inline std::uint8_t at(const Screen& s, int x, int y) { return s[y * 320 + x]; }
inline std::uint8_t pixel(int x, int y) { return zelbrock::vmem[y * 320 + x]; }

// Every pixel a different-looking colour, none of them 0.
inline void fill_pattern() {
  for (int i = 0; i < 64000; ++i) zelbrock::vmem[i] = std::uint8_t(1 + (i * 7 + i / 320 * 13) % 255);
}

// Positions where two snapshots differ, as y * 320 + x.
inline std::vector<int> changed(const Screen& before, const Screen& after) {
  std::vector<int> out;
  for (int i = 0; i < 64000; ++i)
    if (before[i] != after[i]) out.push_back(i);
  return out;
}

// A w x h picture block whose pixel (i, j) is colour(i, j).
inline std::vector<unsigned char> make_picture(int w, int h,
                                               const std::function<int(int, int)>& colour) {
  std::vector<unsigned char> pic(2 + w * h);
  pic[0] = std::uint8_t(w);
  pic[1] = std::uint8_t(h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) pic[2 + j * w + i] = std::uint8_t(colour(i, j));
  return pic;
}

// A picture whose every pixel differs from its neighbours and is not 0.
inline std::vector<unsigned char> numbered_picture(int w, int h) {
  return make_picture(w, h, [](int i, int j) { return 1 + (i + j * 17) % 251; });
}

}  // namespace zb_test

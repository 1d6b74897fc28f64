// One table of draw modes, applied through every operation that draws by
// the single-pixel rule, each made to touch exactly the pixel (10, 10).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/picture.hpp"
#include "graphics/polygon.hpp"
#include "graphics/primitives.hpp"
#include "graphics/rotation.hpp"
#include "screen.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_test::Mode19Test;

// The byte put at (10, 10) before the call, the colour drawn over it, and the byte that must be
// there afterwards.
struct ModeCase {
  int mode;
  unsigned char screen, colour, expected;
};

// Screen 0x0C and colour 0x0A share only bit 3, so modes 1 to 3 give three different results: xor
// 0x06, or 0x0E, and 0x08. In mode 6, 250 + 10 is 260, which a byte keeps as 4. Modes 7, -1 and
// 127 must leave the screen byte alone.
constexpr ModeCase kModes[] = {
    {0, 0x0C, 0x0A, 0x0A},  {0, 0x0C, 0x00, 0x00},  // replace, zeros too
    {1, 0x0C, 0x0A, 0x06},  {2, 0x0C, 0x0A, 0x0E},  {3, 0x0C, 0x0A, 0x08},
    {4, 0x0C, 0x0A, 0x0A},  {4, 0x0C, 0x00, 0x0C},  // 0 is transparent
    {5, 0x0C, 0x0A, 0x0C},  {5, 0x00, 0x0A, 0x0A},  // only onto colour 0
    {6, 0x0C, 0x0A, 0x16},  {6, 250, 10, 4},        // add, wrapping
    {7, 0x0C, 0x0A, 0x0C},  {-1, 0x0C, 0x0A, 0x0C}, {127, 0x0C, 0x0A, 0x0C},
};

struct Op {
  const char* name;
  bool area;  // mode 4 means the outline for this one
  std::function<void(unsigned char colour, int mode)> draw;
};

TEST_F(Mode19Test, EveryPixelOperationCombinesByTheModeTable) {
  // A 1 x 1 picture: width, height, one pixel. It is static so that the lambdas can use it without
  // a capture, which also means the picture operations rewrite the same three bytes on each call.
  static unsigned char one[3];
  const Op ops[] = {
      {"putpixel", false, [](unsigned char c, int m) { putpixel(10, 10, c, char(m)); }},
      {"line", false, [](unsigned char c, int m) { line(10, 10, 10, 10, c, char(m)); }},
      {"hline", false, [](unsigned char c, int m) { hline(10, 10, 10, c, char(m)); }},
      {"box", true, [](unsigned char c, int m) { box(10, 10, 10, 10, c, char(m)); }},
      {"polygon", true,
       [](unsigned char c, int m) {
         int16_t x = 10, y = 10;
         EXPECT_EQ(polygon(&x, &y, 1, c, char(m)), 0);
       }},
      {"put", false,
       [](unsigned char c, int m) {
         one[0] = one[1] = 1, one[2] = c;
         put(10, 10, one, int16_t(m));
       }},
      {"scaleput", false,
       [](unsigned char c, int m) {
         one[0] = one[1] = 1, one[2] = c;
         scaleput(10, 10, 2.0f, 2.0f, one, char(m));  // one output pixel
       }},
      {"rotput", false,
       [](unsigned char c, int m) {
         one[0] = one[1] = 1, one[2] = c;
         rotput(10, 10, 0, 0, 0.0f, 1.0f, one, char(m));
       }},
  };
  for (const Op& op : ops) {
    for (const ModeCase& k : kModes) {
      if (op.area && k.mode == 4) continue;  // the outline: its own tests
      SCOPED_TRACE(std::string(op.name) + " mode " + std::to_string(k.mode) + " screen " +
                   std::to_string(k.screen) + " colour " + std::to_string(k.colour));
      // The pattern is laid down again for each case, and the snapshot comes after the screen byte
      // is set, so that the difference holds only what the operation changed.
      zb_test::fill_pattern();
      vmem[10 * 320 + 10] = k.screen;
      const zb_test::Screen before = zb_test::snapshot();
      op.draw(k.colour, k.mode);
      EXPECT_EQ(zb_test::pixel(10, 10), k.expected);
      auto diff = zb_test::changed(before, zb_test::snapshot());
      // At most one and not exactly one, because some cases, such as mode 7 or colour 0 in mode 4,
      // leave the pixel as it was.
      EXPECT_LE(diff.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace zelbrock

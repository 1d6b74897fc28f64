/*
 * Lets the dialog tests run on an emulated PC in mode 19 and read back what was drawn.
 * use_test_font installs glyphs that carry their own character code as pixels, and read_text
 * decodes them from a screen, taking the cell size from the font globals, so the test font must
 * still be current then. Screens are copies of the 64000 bytes of video memory, taken live or
 * loaded from a snapshot file, and the checks report the first pixel that is wrong.
 */
#include "dialog_test_support.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "graphics/primitives.hpp"
#include "media/font.hpp"
#include "support/test_pc.hpp"

namespace zb_test {

namespace {

// glyphs owns the pixel data, glyph_table points into it and the game's font points at the table.
// Both must outlive use_test_font, and each call replaces them, so pointers from an earlier call
// go stale.
std::vector<std::vector<unsigned char>> glyphs;
std::vector<unsigned char*> glyph_table;

// Interior pixel k of a w x h glyph (k from 0), row by row inside the frame.
int interior_x(int k, int w) { return 1 + k % (w - 2); }
// In a 6 x 6 glyph the interior is 4 wide, so k = 5 lies at column 2, row 2.
int interior_y(int k, int w) { return 1 + k / (w - 2); }

}  // namespace

// The leading wait holds the script's events back past the mode set, so they do not arrive before
// the test has prepared its screen and font.
void start_pc(const std::string& script) {
  power_on_in_mode19(script.empty() ? script : "wait 20ms\n" + script);
}

// The mode set takes emulated time, in which the script's first events
// are delivered.
void start_pc_with_waiting_input(const std::string& script) { power_on_in_mode19(script); }

void use_test_font(int w, int h) {
  // Two size bytes come first, then one byte a pixel. The interior, (w - 2) * (h - 2), must hold
  // at least the 8 bits of the code.
  glyphs.assign(256, std::vector<unsigned char>(std::size_t(w * h + 2), 0));
  glyph_table.assign(256, nullptr);
  for (int c = 0; c < 256; ++c) {
    auto& g = glyphs[std::size_t(c)];
    g[0] = static_cast<unsigned char>(w);
    g[1] = static_cast<unsigned char>(h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) g[std::size_t(2 + y * w + x)] = 1;
    // Bit k of the code sets interior pixel k. For 'n', 110, bits 1, 2, 3, 5 and 6 are set: in a 6
    // x 6 glyph, columns 2 to 4 of row 1 and columns 2 and 3 of row 2.
    for (int k = 0; k < 8; ++k)
      if (c >> k & 1) g[std::size_t(2 + interior_y(k, w) * w + interior_x(k, w))] = 1;
    glyph_table[std::size_t(c)] = g.data();
  }
  zelbrock::font = glyph_table.data();
  zelbrock::xfontsize = static_cast<unsigned char>(w);
  zelbrock::yfontsize = static_cast<unsigned char>(h);
}

std::string read_text(const Screen& s, int x, int y, int n, unsigned char colour) {
  const int w = zelbrock::xfontsize, h = zelbrock::yfontsize;
  std::string text;
  for (int i = 0; i < n; ++i) {
    const int cx = x + i * w;
    // An unbroken frame in the right colour shows that a glyph starts exactly here; text that is
    // shifted, missing or in another colour reads as '?' instead of a random code.
    bool frame = true;
    for (int d = 0; d < w; ++d)
      frame = frame && at(s, cx + d, y) == colour && at(s, cx + d, y + h - 1) == colour;
    for (int d = 0; d < h; ++d)
      frame = frame && at(s, cx, y + d) == colour && at(s, cx + w - 1, y + d) == colour;
    if (!frame) {
      text += '?';
      continue;
    }
    int code = 0;
    for (int k = 0; k < 8; ++k)
      if (at(s, cx + interior_x(k, w), y + interior_y(k, w)) == colour) code |= 1 << k;
    text += static_cast<char>(code);
  }
  return text;
}

std::string read_text(int x, int y, int n, unsigned char colour) {
  return read_text(screen_now(), x, y, n, colour);
}

void write_pointer_pic(int w, int h) {
  std::vector<unsigned char> block(std::size_t(w * h + 2), kPointerColour);
  block[0] = static_cast<unsigned char>(w);
  block[1] = static_cast<unsigned char>(h);
  // The top right pixel alone is 0; in a block 7 wide it is byte 8.
  block[std::size_t(2 + w - 1)] = 0;
  std::ofstream(std::string("POINTER.PIC"), std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
}

void remove_pointer_pic() { std::remove("POINTER.PIC"); }

Screen draw_pattern() {
  // Neighbours differ by 7 across and 13 down, so an area put back one pixel off is noticed. Pixel
  // (100, 50) gets 32 + 1350 % 200 = 182.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      zelbrock::vmem[y * 320 + x] = static_cast<unsigned char>(32 + (x * 7 + y * 13) % 200);
  return screen_now();
}

Screen screen_now() { return Screen(zelbrock::vmem, zelbrock::vmem + 64000); }

Screen snapshot(const std::string& name) {
  std::ifstream in(name + ".raw", std::ios::binary);
  Screen s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing or short file fails the test but does not stop it, so the blank screen keeps later
  // pixel reads in range.
  if (s.size() != 64000) {
    ADD_FAILURE() << "no snapshot " << name;
    s.assign(64000, 0);
  }
  return s;
}

::testing::AssertionResult filled(const Screen& s, int x1, int y1, int x2, int y2,
                                  unsigned char colour) {
  // Both corners are inclusive.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (at(s, x, y) != colour)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << int(at(s, x, y)) << ", not " << int(colour);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult outlined(const Screen& s, int x1, int y1, int x2, int y2,
                                    unsigned char colour) {
  for (int x = x1; x <= x2; ++x)
    for (int y : {y1, y2})
      if (at(s, x, y) != colour)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << int(at(s, x, y)) << ", not " << int(colour);
  for (int y = y1; y <= y2; ++y)
    for (int x : {x1, x2})
      if (at(s, x, y) != colour)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << int(at(s, x, y)) << ", not " << int(colour);
  return ::testing::AssertionSuccess();
}

std::vector<std::pair<int, int>> differences(const Screen& a, const Screen& b) {
  std::vector<std::pair<int, int>> diff;
  // Offsets turn back into x and y: 28227 is (67, 88). Going up through them puts the topmost
  // difference first, which same_screen reports.
  for (int i = 0; i < 64000; ++i)
    if (a[std::size_t(i)] != b[std::size_t(i)]) diff.emplace_back(i % 320, i / 320);
  return diff;
}

::testing::AssertionResult same_screen(const Screen& a, const Screen& b) {
  auto diff = differences(a, b);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff.size() << " pixels differ, the first at ("
                                       << diff[0].first << ", " << diff[0].second << ")";
}

}  // namespace zb_test

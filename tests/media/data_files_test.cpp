// The game's data files as the build makes them: each loads with the
// program's own readers and has the size and colours the screens count on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "media_fixture.hpp"

namespace zelbrock {
namespace {

using zb_test::Bytes;
using zb_test::MediaTest;

// Without the environment variable the files are looked for in the current directory.
std::string game_file(const std::string& name) {
  const char* dir = std::getenv("ZELBROCK_GAME_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// The picture as loaded into a buffer of `capacity` bytes, cut to its block.
Bytes load_picture(const std::string& name, int capacity) {
  Bytes buffer(static_cast<std::size_t>(capacity), 0);
  loadpic(buffer.data(), static_cast<int16_t>(capacity), game_file(name).c_str());
  // The first two bytes are the sizes, so a 7 by 6 picture keeps 2 + 42 = 44 bytes. If they are
  // still zero, only 2 bytes remain.
  buffer.resize(2 + std::size_t(buffer[0]) * buffer[1]);
  return buffer;
}

TEST_F(MediaTest, CellPicturesFillTheirSlotsAndEightDistinctCellsShowOnTheEmptyBoard) {
  // The file's own size is checked apart from the loaded picture, because load_picture cuts to the
  // header's sizes and would hide surplus bytes.
  EXPECT_EQ(zb_test::read_file(game_file("BLANK.PIC")).size(), 44u);
  const Bytes blank = load_picture("BLANK.PIC", 44);
  ASSERT_EQ(blank.size(), 44u);
  Bytes black(44, 0);
  black[0] = 7;
  black[1] = 6;
  EXPECT_EQ(blank, black);

  std::set<Bytes> distinct;
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "CHUNK" + std::to_string(n) + ".PIC";
    EXPECT_EQ(zb_test::read_file(game_file(name)).size(), 44u) << name;
    const Bytes cell = load_picture(name, 44);
    ASSERT_EQ(cell[0], 7) << name;
    ASSERT_EQ(cell[1], 6) << name;
    // Colour 0 fills the blank cell, so no pixel of a chunk may use it.
    for (int i = 2; i < 44; ++i) EXPECT_NE(cell[i], 0) << name << " pixel " << i - 2;
    distinct.insert(cell);
  }
  // The set keeps equal pictures once, so a size of 8 means no two are alike.
  EXPECT_EQ(distinct.size(), 8u);
}

TEST_F(MediaTest, BackgroundsAreTilesOfLowGreysThatTheGlowKeepsInTheGreyRamp) {
  for (const char* name : {"backg1.pic", "backg2.pic", "backg3.pic"}) {
    // Room for the two size bytes and at most 3000 pixels.
    const Bytes tile = load_picture(name, 3002);
    EXPECT_GE(tile[0], 1) << name;
    EXPECT_GE(tile[1], 1) << name;
    EXPECT_LE(tile[0] * tile[1], 3000) << name;
    EXPECT_EQ(zb_test::read_file(game_file(name)).size(), tile.size()) << name;
    // Adding up to 9 must stay within the greys 16..31.
    for (std::size_t i = 2; i < tile.size(); ++i) {
      ASSERT_GE(tile[i], 16) << name;
      // With the lower bound this leaves pixels 16 to 22, since 22 + 9 = 31.
      ASSERT_LE(tile[i] + 9, 31) << name;
    }
  }
}

TEST_F(MediaTest, PointerFitsItsBlockWithTransparentAndVisiblePixels) {
  const Bytes pointer = load_picture("POINTER.PIC", 122);
  EXPECT_LE(pointer[0] * pointer[1], 120);
  EXPECT_EQ(zb_test::read_file(game_file("POINTER.PIC")).size(), pointer.size());
  EXPECT_NE(pointer[2], 0) << "the hot spot, the top-left pixel, is drawn";
  int clear = 0;
  for (std::size_t i = 2; i < pointer.size(); ++i) clear += pointer[i] == 0;
  EXPECT_GT(clear, 0);
  // Together the two bounds demand at least one clear and one visible pixel; the 2 takes off the
  // size bytes.
  EXPECT_LT(clear, static_cast<int>(pointer.size()) - 2);
}

TEST_F(MediaTest, FontsDrawEveryPrintableCharacterEachInItsOwnShape) {
  struct Case {
    const char* name;
    int width, height;
  };
  for (const Case& c : {Case{"6x6.blf", 6, 6}, Case{"scrib.blf", 8, 10}}) {
    ASSERT_EQ(load_font(game_file(c.name).c_str()), 1) << c.name;
    EXPECT_EQ(xfontsize, c.width) << c.name;
    EXPECT_EQ(yfontsize, c.height) << c.name;
    // 256 glyphs at one bit per pixel take 32 bytes for each pixel position. For 6 by 6 that is 2
    // + 1152 + 1 = 1155 bytes, the last being the extra byte at the end.
    EXPECT_EQ(zb_test::read_file(game_file(c.name)).size(), 2u + 32 * c.width * c.height + 1);
    std::set<Bytes> shapes;
    for (int code = 32; code <= 126; ++code) {
      const unsigned char* g = font[code];
      // In memory a glyph is its two size bytes and then one byte per pixel, so the sizes are
      // skipped to compare shapes alone.
      const Bytes pixels(g + 2, g + 2 + c.width * c.height);
      int set = 0;
      for (unsigned char p : pixels) set += p != 0;
      if (code == ' ')
        EXPECT_EQ(set, 0) << c.name;
      else
        EXPECT_GT(set, 0) << c.name << " '" << char(code) << "'";
      shapes.insert(pixels);
    }
    // Codes 32 to 126 are 95 characters, the empty space included, so any two equal shapes would
    // make the set smaller.
    EXPECT_EQ(shapes.size(), 95u) << c.name << ": two printable characters look the same";
  }
}

}  // namespace
}  // namespace zelbrock

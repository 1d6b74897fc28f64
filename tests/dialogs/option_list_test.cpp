// The option list: layout of the panel and the pictures, choosing by keys
// and by mouse, and the outline highlight.
#include "dialogs/option_list.hpp"

#include <vector>

#include "dialog_test_support.hpp"

namespace zb_test {
namespace {

// Builds a picture block of one colour: width and height in one byte each, then w * h pixels. The
// fill covers the two size bytes as well, which are then overwritten. Neither size may exceed 255.
std::vector<unsigned char> picture(int w, int h, unsigned char colour) {
  std::vector<unsigned char> block(std::size_t(w * h + 2), colour);
  block[0] = static_cast<unsigned char>(w);
  block[1] = static_cast<unsigned char>(h);
  return block;
}

// The two pictures differ only in colour, so a test can tell which one was drawn where. They are
// members, so the pointers given to the list stay valid for the whole call.
class OptionListTest : public ::testing::Test {
 protected:
  void SetUp() override { write_pointer_pic(4, 5); }
  char two_pictures() {
    use_test_font(8, 8);
    return zelbrock::choice("Pick", 2, left.data(), right.data());
  }
  std::vector<unsigned char> left = picture(20, 20, 60), right = picture(20, 20, 61);
};

// The first picture starts at 160 - 20 - 10 = 130: half of the total width of 40, then 5 for each
// picture. The second follows after a gap of 9 pixels, at 130 + 20 + 9 = 159.
TEST_F(OptionListTest, TwoPicturesWithAnEightByEightFont) {
  start_pc("snap list\nkey Enter");
  const Screen before = draw_pattern();
  EXPECT_EQ(two_pictures(), 0);
  const Screen s = snapshot("list");

  // The face (120, 74)-(188, 135), its light edge above and left, its dark
  // edge below and right.
  EXPECT_TRUE(filled(s, 119, 73, 188, 73, 22));
  EXPECT_TRUE(filled(s, 119, 73, 119, 135, 22));
  EXPECT_TRUE(filled(s, 120, 136, 189, 136, 18));
  EXPECT_TRUE(filled(s, 189, 74, 189, 136, 18));
  EXPECT_TRUE(filled(s, 120, 74, 188, 83, 20));
  // The light and dark edges leave these two corners out, so the pattern drawn before the call is
  // still there.
  EXPECT_EQ(at(s, 189, 73), at(before, 189, 73));
  EXPECT_EQ(at(s, 119, 136), at(before, 119, 136));
  EXPECT_EQ(read_text(s, 144, 84, 4, 15), "Pick");
  EXPECT_TRUE(filled(s, 130, 106, 149, 125, 60));
  EXPECT_TRUE(filled(s, 159, 106, 178, 125, 61));
  EXPECT_TRUE(outlined(s, 129, 105, 150, 126, 14)) << "the first picture is highlighted";
  // The frame around the other picture has the face colour 20, so it cannot be seen.
  EXPECT_TRUE(outlined(s, 158, 105, 179, 126, 20));

  // The panel stays; nothing outside it changes.
  EXPECT_TRUE(same_screen(screen_now(), s));
  for (auto [x, y] : differences(before, s))
    EXPECT_TRUE(x >= 119 && x <= 189 && y >= 73 && y <= 136);
}

TEST_F(OptionListTest, PicturesShareOneCentreLine) {
  start_pc("key Enter");
  use_test_font(8, 8);
  auto tall = picture(10, 30, 70), small = picture(10, 10, 71);
  EXPECT_EQ(zelbrock::choice("Pick", 2, tall.data(), small.data()), 0);
  // x1[0] = 160 - 10 - 10 = 140; the centre line is y = 116.
  const Screen s = screen_now();
  // A picture's top row is 116 less half its height: 116 - 15 = 101 for the tall one and 116 - 5 =
  // 111 for the small one.
  EXPECT_TRUE(filled(s, 140, 101, 149, 130, 70));
  EXPECT_TRUE(filled(s, 159, 111, 168, 120, 71));
  EXPECT_EQ(at(s, 159, 110), 20);
  // The panel (130, 74)-(186, 140) reaches 10 pixels past the tallest.
  EXPECT_TRUE(filled(s, 130, 132, 186, 140, 20));
  EXPECT_TRUE(filled(s, 130, 141, 187, 141, 18));
}

TEST_F(OptionListTest, OnePictureSitsSlightlyLeftOfTheMiddle) {
  start_pc("key Enter");
  use_test_font(8, 8);
  auto one = picture(21, 4, 72);
  EXPECT_EQ(zelbrock::choice("Pick", 1, one.data()), 0);
  const Screen s = screen_now();
  // x = 160 - 10 - 5 = 145, with 21 / 2 rounded down. The picture's middle is therefore column
  // 155, not 160.
  EXPECT_TRUE(filled(s, 145, 114, 165, 117, 72));
  EXPECT_EQ(at(s, 144, 115), 14);
}

TEST_F(OptionListTest, KeysAndMouseChoose) {
  const struct {
    const char* script;
    char chosen;
  } cases[] = {
      {"key Enter", 0},
      {"key Right\nkey Enter", 1},
      {"key Left\nkey Enter", 1},
      {"key Down\nkey Up\nkey Up\nkey Enter", 1},
      {"key Esc\nkey x\nkey Enter", 0},
      {"mouse at 165 110\nwait 5ms\nkey Enter", 1},
      {"mouse at 165 110\nmouse down left\nwait 5ms\nmouse up left", 1},
      {"mouse at 165 110\nmouse down left\nwait 5ms\nmouse at 154 110\nwait 5ms\nmouse up left\n"
       "wait 5ms\nkey Enter",
       1},
  };
  // (165, 110) lies in the second picture and (154, 110) in the gap between the two. Releasing in
  // the gap chooses nothing but leaves the second picture highlighted for Enter. With two
  // pictures, Left from the first wraps to the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(two_pictures(), c.chosen);
  }
}

TEST_F(OptionListTest, MovingTheHighlightRestoresThePanel) {
  start_pc(
      "snap first\nkey Right\nwait 5ms\nsnap second\nkey Left\nwait 5ms\nsnap back\nkey Enter");
  // The choice does not matter here, only the three snapshots.
  two_pictures();
  const Screen first = snapshot("first"), second = snapshot("second");
  EXPECT_TRUE(outlined(second, 129, 105, 150, 126, 20));
  EXPECT_TRUE(outlined(second, 158, 105, 179, 126, 14));
  EXPECT_TRUE(filled(second, 130, 106, 149, 125, 60)) << "the picture is not touched";
  // Going there and back must leave no trace, neither in the frames nor in the pictures.
  EXPECT_TRUE(same_screen(snapshot("back"), first));
}

}  // namespace
}  // namespace zb_test

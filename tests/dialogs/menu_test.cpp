// The menu screen: its layout, the keys, the mouse and the drawn pointer.
#include "dialogs/menu.hpp"

#include <algorithm>
#include <cstring>

#include "dialog_test_support.hpp"

namespace zb_test {
namespace {

// A 7 x 5 background tile of colours 100..134.
struct Tile {
  // The block starts with the width and height, one byte each, and then holds the 7 x 5 pixels row
  // by row.
  unsigned char block[2 + 35];
  Tile() {
    block[0] = 7;
    block[1] = 5;
    for (int i = 0; i < 35; ++i) block[2 + i] = static_cast<unsigned char>(100 + i);
  }
  // The expected background colour at a screen position. The tiling starts at the screen's
  // top-left corner, whatever is drawn over it: (216, 4) is column 216 % 7 = 6 of row 4, index 34,
  // so colour 134.
  unsigned char at(int x, int y) const { return block[2 + (y % 5) * 7 + x % 7]; }
};

// The tests call start_pc before main_menu, so the font is set on the freshly started PC. The tile
// is a member because the menu gets a bare pointer to its bytes.
class MenuTest : public ::testing::Test {
 protected:
  // Written anew for each test, since one test deletes the picture and another replaces it with a
  // 20 x 20 one.
  void SetUp() override { write_pointer_pic(4, 5); }
  char main_menu() {
    use_test_font(8, 8);
    return zelbrock::menuscreen("Zelbrock", tile.block, 4, "Play It", "High Scores", "Settings",
                                "Exit");
  }
  Tile tile;
};

// Counting one colour is enough: 201 is neither a tile colour (100..134, or up to 138 when
// highlighted) nor one of the button and text colours expected below.
int pointer_pixels(const Screen& s) { return int(std::count(s.begin(), s.end(), kPointerColour)); }

// Where the options of the main menu are with an 8 x 8 font (each a point
// inside its button), and a point outside every option.
constexpr const char* kOverPlay = "160 106";
// The buttons are 14 rows apart and centred on x = 160. This one covers rows 114..126, so its
// middle row is 120.
constexpr const char* kOverScores = "160 120";
constexpr const char* kOverSettings = "160 134";
constexpr const char* kOverExit = "160 148";
constexpr const char* kOutside = "20 180";

// The script line already ends in a newline, so the next command can be appended directly.
std::string at_(const char* where) { return std::string("mouse at ") + where + "\n"; }

TEST_F(MenuTest, MainMenuLayoutWithAnEightByEightFont) {
  // The snapshot comes before Enter, so it shows the menu while it is still waiting.
  start_pc("snap menu\nkey Enter");
  EXPECT_EQ(main_menu(), 0);
  const Screen s = snapshot("menu");

  // The title plate: light edge top and left, dark edge bottom and right,
  // face 18, the title in white at (128, 15).
  EXPECT_TRUE(filled(s, 102, 4, 215, 4, 20));
  EXPECT_TRUE(filled(s, 102, 4, 102, 31, 20));
  EXPECT_TRUE(filled(s, 104, 33, 217, 33, 16));
  EXPECT_TRUE(filled(s, 217, 6, 217, 33, 16));
  EXPECT_TRUE(filled(s, 103, 5, 127, 14, 18));
  // The light edge stops at x = 215 and the dark one at x = 217 starts at row 6, so the background
  // shows through at this corner and at the opposite one.
  EXPECT_EQ(at(s, 216, 4), tile.at(216, 4));
  EXPECT_EQ(at(s, 103, 33), tile.at(103, 33));
  EXPECT_EQ(at(s, 101, 4), tile.at(101, 4));
  EXPECT_EQ(read_text(s, 128, 15, 8, 15), "Zelbrock");

  struct Option {
    const char* text;
    int x1, x2, y1, y2, tx, ty;
  };
  // Each text is centred on x = 160 and its button reaches 4 pixels further on both sides. "Play
  // It" is 7 * 8 = 56 wide, so it starts at 160 - 28 = 132 and the button spans 128..192.
  const Option options[] = {
      {"Play It", 128, 192, 100, 112, 132, 102},
      {"High Scores", 112, 208, 114, 126, 116, 116},
      {"Settings", 124, 196, 128, 140, 128, 130},
      {"Exit", 140, 180, 142, 154, 144, 144},
  };
  for (int n = 0; n < 4; ++n) {
    const Option& o = options[n];
    SCOPED_TRACE(o.text);
    const unsigned char lit = n == 0 ? 4 : 0;  // the first option is highlighted
    EXPECT_TRUE(filled(s, o.x1, o.y1, o.x2 - 1, o.y1, 26 + lit));
    EXPECT_TRUE(filled(s, o.x1, o.y1, o.x1, o.y2 - 1, 26 + lit));
    EXPECT_TRUE(filled(s, o.x1 + 1, o.y2, o.x2, o.y2, 18 + lit));
    EXPECT_TRUE(filled(s, o.x2, o.y1 + 1, o.x2, o.y2, 18 + lit));
    EXPECT_TRUE(filled(s, o.x1 + 1, o.y1 + 1, o.x2 - 1, o.ty - 1, 22 + lit));
    // These two corners belong to neither edge and show the tile. They are also 4 higher when
    // highlighted, so the highlight covers the whole rectangle, while the pixel left of it keeps
    // its colour.
    EXPECT_EQ(at(s, o.x1, o.y2), tile.at(o.x1, o.y2) + lit);
    EXPECT_EQ(at(s, o.x2, o.y1), tile.at(o.x2, o.y1) + lit);
    EXPECT_EQ(at(s, o.x1 - 1, o.y1), tile.at(o.x1 - 1, o.y1));
    EXPECT_EQ(read_text(s, o.tx, o.ty, int(std::strlen(o.text)), 43 + lit), o.text);
    const int w = 8 * int(std::strlen(o.text));
    // One column past the last character cell, where only the shadow can be seen.
    EXPECT_EQ(at(s, o.tx + w, o.ty + 1), 186 + lit) << "shadow";
  }
  EXPECT_EQ(at(s, 0, 0), tile.at(0, 0));
  EXPECT_EQ(at(s, 319, 199), tile.at(319, 199));
}

TEST_F(MenuTest, ArrowsWrapAndEnterChooses) {
  const struct {
    const char* script;
    char chosen;
  } cases[] = {
      {"key Enter", 0},
      {"key Down\nkey Enter", 1},
      {"key Right\nkey Right\nkey Enter", 2},
      {"key Up\nkey Enter", 3},
      {"key Left\nkey Enter", 3},
      {"key Down\nkey Down\nkey Down\nkey Down\nkey Enter", 0},
      {"key Esc\nkey a\nkey F1\nkey Space\nkey PgDn\nkey Home\nkey Enter", 0},
  };
  // Right acts like Down and Left like Up. Four Downs among four options end at 0 again, and the
  // last case shows that the other keys, Esc included, neither move the highlight nor close the
  // menu.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(main_menu(), c.chosen);
  }
}

TEST_F(MenuTest, KeysTypedBeforeTheMenuAreDropped) {
  // Had the waiting keys counted, the result would be 2. The pause puts the second Enter after the
  // opening, and it finds the first option still highlighted.
  start_pc_with_waiting_input("key Down\nkey Down\nkey Enter\nwait 20ms\nkey Enter");
  EXPECT_EQ(main_menu(), 0);
}

TEST_F(MenuTest, OneOptionStaysHighlightedUnderTheArrows) {
  // Every step wraps back to the same option. The face pixel must end at 22 + 4 = 26, so
  // highlighting must not add up over the three moves.
  start_pc("key Down\nkey Up\nkey Right\nkey Enter");
  use_test_font(8, 8);
  EXPECT_EQ(zelbrock::menuscreen("One", tile.block, 1, "Only"), 0);
  // "Only": x1 = 160 - 16 - 4 = 140, y1 = 130 + 0 - 2 = 128.
  EXPECT_EQ(at(screen_now(), 141, 129), 22 + 4);
}

TEST_F(MenuTest, TheMouseHighlightsAndChoosesOnRelease) {
  const struct {
    std::string script;
    char chosen;
  } cases[] = {
      {at_(kOverSettings) + "wait 5ms\nkey Enter", 2},
      {at_(kOverScores) + "mouse down left\nwait 5ms\nmouse up left", 1},
      {at_(kOverPlay) + "mouse down left\nwait 5ms\n" + at_(kOverExit) + "wait 5ms\nmouse up left",
       3},
      {at_(kOutside) + "mouse down left\nwait 5ms\nmouse up left\nwait 5ms\nkey Enter", 0},
      {at_(kOverScores) + "mouse down left\nwait 5ms\n" + at_(kOutside) +
           "wait 5ms\nmouse up left\nwait 5ms\nkey Enter",
       1},
      {at_(kOverExit) + "mouse down right\nwait 5ms\nmouse up right", 3},
      {at_(kOverSettings) + "mouse down middle\nwait 5ms\nmouse up middle", 2},
  };
  // Only the place of the release counts: pressing on Play It and releasing on Exit gives 3. A
  // release outside chooses nothing and keeps the last highlight, which Enter then takes. All
  // three buttons work alike.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(main_menu(), c.chosen);
  }
}

TEST_F(MenuTest, AButtonHeldAsTheMenuOpensChoosesOnRelease) {
  // Unlike waiting keys, a button already held is not ignored. The 30 ms wait lets the menu open
  // before the release, and no motion follows, so the pointer's position must be known from the
  // start.
  start_pc_with_waiting_input(at_(kOverSettings) + "mouse down left\nwait 30ms\nmouse up left");
  EXPECT_EQ(main_menu(), 2);
}

// The pointer appears at the first motion, an arrow key hides it, it is
// cut off at the screen's edges, and every pixel under it and under the
// highlight comes back.
TEST_F(MenuTest, PointerShowsOnMotionAndEverythingIsRestored) {
  start_pc("snap opened\n" + at_("40 60") +
           "wait 5ms\nsnap shown\nkey Down\nwait 5ms\nsnap arrow\n" + at_("316 197") +
           "wait 5ms\nsnap edge\n" + at_("40 60") + "wait 5ms\nkey Up\nwait 5ms\nkey Enter");
  // Both pointer positions lie outside the options, so only the keys move the highlight: Down to 1
  // and Up back to 0. That makes the final screen comparable with the opened one.
  EXPECT_EQ(main_menu(), 0);
  const Screen opened = snapshot("opened"), shown = snapshot("shown"), arrow = snapshot("arrow");

  EXPECT_EQ(pointer_pixels(opened), 0);
  EXPECT_TRUE(filled(shown, 40, 60, 42, 64, kPointerColour));
  EXPECT_EQ(at(shown, 43, 60), tile.at(43, 60)) << "colour 0 of the pointer is transparent";
  // 4 x 5 pixels less the transparent one.
  EXPECT_EQ(pointer_pixels(shown), 19);
  EXPECT_EQ(pointer_pixels(arrow), 0);
  EXPECT_EQ(at(arrow, 40, 60), tile.at(40, 60));
  // At (316, 197) all four columns fit, up to x = 319, but only rows 197..199, so three of the
  // five rows are drawn, less the transparent pixel.
  EXPECT_EQ(pointer_pixels(snapshot("edge")), 4 * 3 - 1);
  EXPECT_TRUE(same_screen(screen_now(), opened));
}

TEST_F(MenuTest, WithoutAPointerPictureTheMouseStillChooses) {
  // Takes away the file that SetUp has just written.
  remove_pointer_pic();
  start_pc(at_(kOverExit) + "wait 5ms\nsnap moved\nmouse down left\nwait 5ms\nmouse up left");
  EXPECT_EQ(main_menu(), 3);
  EXPECT_EQ(at(snapshot("moved"), 141, 143), 22 + 4) << "Exit highlighted";
}

TEST_F(MenuTest, AnOversizedPointerPictureStaysInsideItsBlock) {
  write_pointer_pic(20, 20);
  start_pc(at_("40 60") + "wait 5ms\nsnap big\nkey Enter");
  EXPECT_EQ(main_menu(), 0);
  const int drawn = pointer_pixels(snapshot("big"));
  // Without this lower bound, a menu that drew no pointer at all would pass too. The whole picture
  // would have 400 pixels.
  EXPECT_GT(drawn, 0);
  EXPECT_LE(drawn, 120);
  EXPECT_EQ(pointer_pixels(screen_now()), 0);
}

// The options are variadic arguments, so the call must really pass as many as its count says: six
// times ten makes 60.
#define TEN_OPTIONS "o", "o", "o", "o", "o", "o", "o", "o", "o", "o"

TEST_F(MenuTest, AtMostFiftyOptionsAreTaken) {
  // Up from the first option wraps to the last one, so the returned index shows how many options
  // were kept: 49 means fifty.
  start_pc("key Up\nkey Enter");
  use_test_font(8, 8);
  EXPECT_EQ(zelbrock::menuscreen("Many", tile.block, 60, TEN_OPTIONS, TEN_OPTIONS, TEN_OPTIONS,
                                 TEN_OPTIONS, TEN_OPTIONS, TEN_OPTIONS),
            49);
}

TEST_F(MenuTest, NoOptionsShowNothing) {
  start_pc();
  use_test_font(8, 8);
  const Screen before = draw_pattern();
  // The result 0 is also that of choosing the first option, so only the unchanged screen shows
  // that no menu appeared.
  EXPECT_EQ(zelbrock::menuscreen("None", tile.block, 0), 0);
  EXPECT_TRUE(same_screen(screen_now(), before));
}

}  // namespace
}  // namespace zb_test

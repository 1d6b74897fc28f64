#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/lines.hpp"
#include "game/pieces.hpp"
#include "game_support.hpp"
#include "graphics/primitives.hpp"

namespace zelbrock {
namespace {

using zb_game_test::fill_rows;
using zb_game_test::place_piece;
using zb_game_test::read_text;

class Lines : public zb_game_test::GameTest {
 protected:
  // Fixes activeshape into the board, as the play loop does on landing.
  void land() {
    for (int n = 0; n < activeshape.numchunks; n++)
      map[activeshape.x + activeshape.chunkx[n]][activeshape.y + activeshape.chunky[n]] =
          static_cast<unsigned char>(activeshape.type);
    check_for_lines();
  }
  std::string row(int y) {
    std::string cells;
    for (int x = 0; x < 10; x++) cells += map[x][y] ? char('0' + map[x][y]) : '.';
    return cells;
  }
  // An upright bar in column 0 with its cells in rows bottom-3 .. bottom.
  void upright_bar(int16_t bottom) {
    place_piece(1, 0, int16_t(bottom - 1));
    rotate(+1);
  }
};

TEST_F(Lines, ScoreIsFivePowerRowsTimesLevelPlusOne) {
  for (int16_t lvl : {0, 2}) {
    for (int rows = 0; rows <= 4; rows++) {
      std::memset(map, 0, sizeof map);
      score = 100;
      lines_cleared = 0;
      level = lvl;
      starting_level = lvl;
      // `rows` rows at the bottom full but for column 0, the rest half full.
      for (int y = 16; y < 20; y++) fill_rows(y, {y >= 20 - rows ? ".333333333" : ".3.3.3.3.3"});
      upright_bar(19);
      land();
      EXPECT_EQ(score, uint32_t(100 + std::pow(5, rows) * (lvl + 1))) << rows << " rows at level " << lvl;
      EXPECT_EQ(lines_cleared, rows);
      EXPECT_EQ(level, lvl);
      for (int y = 0; y < 20 - 4 + rows; y++) EXPECT_EQ(checkline(int16_t(y)), 0);
    }
  }
}

TEST_F(Lines, ALandingWithoutRowsRedrawsOnlyTheScore) {
  place_piece(3, 4, 18);
  std::memset(vmem, 7, 64000);
  land();
  EXPECT_EQ(score, 1u);
  EXPECT_EQ(read_text(139, 185, 7), "Score:1");
  // The board (where the piece was never drawn) and the lines line are untouched.
  for (int y = 0; y < 184; y++)
    for (int x = 0; x < 320; x++) ASSERT_EQ(vmem[y * 320 + x], 7) << x << "," << y;
}

TEST_F(Lines, TwoFullRowsAroundAPartialOneGoInEitherCellOrder) {
  for (bool lower_first : {false, true}) {
    std::memset(map, 0, sizeof map);
    lines_cleared = 0;
    score = 0;
    fill_rows(15, {"...4......", "4.........", "555555555.", "66.666666.", "777777777."});
    // A piece of two cells in column 9, at rows 17 and 19, in either order.
    activeshape = shapetype{};
    activeshape.type = 8;
    activeshape.numchunks = 2;
    activeshape.x = 9;
    activeshape.y = 17;
    activeshape.chunky[lower_first ? 0 : 1] = 2;
    land();
    EXPECT_EQ(lines_cleared, 2);
    EXPECT_EQ(score, 25u);
    EXPECT_EQ(row(19), "66.666666.") << lower_first;
    EXPECT_EQ(row(18), "4.........") << lower_first;
    EXPECT_EQ(row(17), "...4......") << lower_first;
    EXPECT_EQ(row(16), "..........") << lower_first;
    // The redrawn board shows the cells where they are now.
    EXPECT_EQ(zb_game_test::cell_on_screen(0, 19), 6);
    EXPECT_EQ(zb_game_test::cell_on_screen(2, 19), 0);
    EXPECT_EQ(zb_game_test::cell_on_screen(0, 18), 4);
  }
}

TEST_F(Lines, RowZeroComesDownAndIsLeftEmpty) {
  fill_rows(0, {"1.1.1.1.1."});
  fill_rows(19, {".222222222"});
  upright_bar(19);
  land();
  EXPECT_EQ(row(1), "1.1.1.1.1.");
  EXPECT_EQ(row(0), "..........");
  EXPECT_EQ(row(19), "1.........");  // the bar's three upper cells remain
}

TEST_F(Lines, NinthToEleventhLineRaisesTheLevelOnce) {
  lines_cleared = 9;
  delay_size = 100.0;
  fill_rows(18, {".222222222", ".222222222"});
  upright_bar(19);
  land();
  EXPECT_EQ(lines_cleared, 11);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(score, 50u);
  EXPECT_DOUBLE_EQ(delay_size, 80.0);
  EXPECT_EQ(read_text(160 - 21, 28, 7), "Level:1");
  EXPECT_EQ(read_text(160 - 48, 10, 16), "Lines Cleared:11");
  EXPECT_EQ(read_text(160 - 24, 185, 8), "Score:50");
}

TEST_F(Lines, LevelRisesOnlyPastTheStartingLevelsTens) {
  struct Case {
    int16_t lines_before, level_after;
  };
  // Starting at level 5: the 10th row changes nothing, the 60th raises.
  for (const Case& c : {Case{9, 5}, Case{49, 5}, Case{59, 6}, Case{69, 7}}) {
    std::memset(map, 0, sizeof map);
    level = c.lines_before >= 60 ? 6 : 5;
    lines_cleared = c.lines_before;
    fill_rows(19, {".222222222"});
    upright_bar(19);
    land();
    EXPECT_EQ(level, c.level_after) << c.lines_before;
  }
}

}  // namespace
}  // namespace zelbrock

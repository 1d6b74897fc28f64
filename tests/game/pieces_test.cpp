/*
 * Checks how pieces are made, turned, moved, landed and tested for overlap by calling those
 * functions directly on shared state. place_piece sets up activeshape, tests write fixed cells
 * straight into map, column first, and vmem shows what was drawn or erased. The tests of type 8
 * use a local shapetype instead, reusing one record because such a piece depends on what the
 * record held before, and they seed rand() where the draws matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "game/pieces.hpp"
#include "game_support.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"

namespace zelbrock {
namespace {

using zb_game_test::cell_on_screen;
using zb_game_test::fill_rows;
using zb_game_test::place_piece;
using Cells = std::vector<std::pair<int, int>>;

class Pieces : public zb_game_test::GameTest {};

// Cells stay in chunk order, so comparing two results also compares which cell is which.
Cells offsets(const shapetype& s) {
  Cells cells;
  for (int n = 0; n < s.numchunks; n++) cells.emplace_back(s.chunkx[n], s.chunky[n]);
  return cells;
}

Cells board_cells(const shapetype& s) {
  Cells cells;
  for (int n = 0; n < s.numchunks; n++) cells.emplace_back(s.x + s.chunkx[n], s.y + s.chunky[n]);
  return cells;
}

TEST_F(Pieces, NewPiecesHaveTheirShapesAndKeepTheirPlace) {
  const Cells shapes[8] = {
      {},
      {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
      {{-1, 0}, {0, 0}, {1, 0}, {0, 1}},
      {{0, 0}, {1, 0}, {-1, 1}, {0, 1}},
      {{0, 1}, {1, 1}, {-1, 0}, {0, 0}},
      {{-1, 0}, {0, 0}, {1, 0}, {1, 1}},
      {{-1, 0}, {0, 0}, {1, 0}, {-1, 1}},
  };
  for (char type = 1; type <= 7; type++) {
    shapetype s{};
    s.x = 16;
    s.y = 5;
    generate_shape(&s, type);
    EXPECT_EQ(s.type, type);
    EXPECT_EQ(s.numchunks, 4);
    EXPECT_EQ(offsets(s), shapes[int(type)]) << "type " << int(type);
    EXPECT_EQ(s.x, 16);
    EXPECT_EQ(s.y, 5);
  }
}

TEST_F(Pieces, TurnsGoRoundAndBack) {
  for (char type = 1; type <= 7; type++) {
    place_piece(type, 4, 10);
    const Cells start = offsets(activeshape);
    for (int turn = 0; turn < 4; turn++) rotate(+1);
    EXPECT_EQ(offsets(activeshape), start) << "four turns of type " << int(type);
    for (int16_t ang : {+1, -1}) {
      rotate(ang);
      if (type != 2) {
        EXPECT_NE(offsets(activeshape), start);
      }
      rotate(int16_t(-ang));
      EXPECT_EQ(offsets(activeshape), start) << "turn and back of type " << int(type);
    }
  }
}

TEST_F(Pieces, ClockwiseTurnPutsTheCellRightOfTheOriginBelowIt) {
  place_piece(1, 4, 10);
  rotate(+1);
  // y grows downward, so a clockwise turn takes offset (x, y) to (-y, x): the right end (1, 0)
  // becomes (0, 1), row 11, and (-2, 0) becomes (0, -2), row 8.
  EXPECT_EQ(board_cells(activeshape), (Cells{{4, 8}, {4, 9}, {4, 10}, {4, 11}}));
  // Without this the first bar's pixels would linger at (4, 8), which must read -1 below; cells
  // erased by a turn read 0 instead.
  std::memset(vmem, 0, 64000);
  place_piece(1, 4, 10);
  rotate(-1);
  EXPECT_EQ(board_cells(activeshape), (Cells{{4, 12}, {4, 11}, {4, 10}, {4, 9}}));
  // The turned piece is on screen, and the cells it left are empty again.
  for (int y = 8; y <= 12; y++) EXPECT_EQ(cell_on_screen(4, y), y == 8 ? -1 : 1) << y;
  EXPECT_EQ(cell_on_screen(2, 10), 0);
  EXPECT_EQ(cell_on_screen(3, 10), 0);
  EXPECT_EQ(cell_on_screen(5, 10), 0);
}

TEST_F(Pieces, FlatBarTurnsOnlyWhereItStaysOnTheBoard) {
  struct Case {
    int16_t row, ang;
    bool turns;
  };
  // Clockwise the bar needs rows row - 2 to row + 1, so it fits from row 2 to 18; the other way it
  // needs row - 1 to row + 2, so from row 1 to 17.
  const Case cases[] = {
      {0, +1, false}, {1, +1, false}, {2, +1, true}, {18, +1, true}, {19, +1, false},
      {0, -1, false}, {1, -1, true}, {17, -1, true}, {18, -1, false}, {19, -1, false},
  };
  for (const Case& c : cases) {
    place_piece(1, 4, c.row);
    rotate(c.ang);
    // The first cell has column offset -2 while the bar lies flat and 0 once it stands, whichever
    // way it turned.
    EXPECT_EQ(activeshape.chunkx[0] == 0, c.turns) << "row " << c.row << " ang " << c.ang;
  }
}

TEST_F(Pieces, TurnOrMoveIntoAFixedCellIsRefusedWithoutDrawing) {
  // The standing bar would take rows 8 to 11 of column 4, so only its lowest cell is blocked.
  map[4][11] = 3;
  place_piece(1, 4, 10);
  std::memset(vmem, 7, 64000);
  rotate(+1);
  EXPECT_EQ(board_cells(activeshape), (Cells{{2, 10}, {3, 10}, {4, 10}, {5, 10}}));
  map[6][10] = 3;
  move(+1);
  EXPECT_EQ(activeshape.x, 4);
  for (int i = 0; i < 64000; i++) ASSERT_EQ(vmem[i], 7) << "pixel " << i;
}

TEST_F(Pieces, SquareNeverTurns) {
  for (int16_t ang : {+1, -1}) {
    place_piece(2, 4, 10);
    std::memset(vmem, 7, 64000);
    rotate(ang);
    EXPECT_EQ(offsets(activeshape), (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    for (int i = 0; i < 64000; i++) ASSERT_EQ(vmem[i], 7) << "pixel " << i;
  }
}

TEST_F(Pieces, MovesStopAtTheWalls) {
  place_piece(1, 2, 10);  // leftmost cell in column 0
  move(-1);
  EXPECT_EQ(activeshape.x, 2);
  place_piece(1, 8, 10);  // rightmost cell in column 9
  move(+1);
  EXPECT_EQ(activeshape.x, 8);
  move(-1);
  EXPECT_EQ(activeshape.x, 7);
  for (int x = 5; x <= 8; x++) EXPECT_EQ(cell_on_screen(x, 10), 1) << x;
  EXPECT_EQ(cell_on_screen(9, 10), 0);
}

TEST_F(Pieces, LandsOnTheBottomRowOrOnAnyFixedCellBelow) {
  place_piece(1, 4, 19);
  EXPECT_EQ(shape_fallen(), 1);  // even on an empty board
  place_piece(1, 4, 18);
  EXPECT_EQ(shape_fallen(), 0);
  map[2][19] = 5;  // under one end only
  EXPECT_EQ(shape_fallen(), 1);
  place_piece(3, 4, 10);  // the cell below the middle hangs lowest
  map[3][11] = 5;         // under the left end, which stands higher
  EXPECT_EQ(shape_fallen(), 1);
}

TEST_F(Pieces, DeadOnlyWhenACellOverlaps) {
  fill_rows(1, {"..........", "2222.22222"});
  place_piece(1, 4, 0);
  EXPECT_EQ(dead(), 0);  // resting on the stack is no overlap
  map[5][0] = 1;
  EXPECT_EQ(dead(), 1);
}

TEST_F(Pieces, EraseMapEmptiesTheBoardAndPaintsOnlyItsArea) {
  std::memset(map, 4, sizeof map);
  std::memset(vmem, 7, 64000);
  erase_map();
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 20; y++) ASSERT_EQ(map[x][y], 0);
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 320; x++) {
      // Ten columns of 7 pixels from 124 end at 193; twenty rows of 6 from 49 end at 168.
      bool inside = x >= 124 && x <= 193 && y >= 49 && y <= 168;
      ASSERT_EQ(vmem[y * 320 + x], inside ? 0 : 7) << x << "," << y;
    }
  }
}

TEST_F(Pieces, OddPieceKeepsCellZeroOfThePieceBefore) {
  // Each type is paired with its own cell 0. Types 4 and 6 would add nothing new: their cell 0
  // equals that of types 2 and 3.
  const std::pair<char, std::pair<int, int>> cases[] = {
      {1, {-2, 0}}, {2, {0, 0}}, {3, {-1, 0}}, {5, {0, 1}}, {7, {-1, 0}}};
  for (const auto& [before, cell0] : cases) {
    shapetype s{};
    generate_shape(&s, before);
    for (int again = 0; again < 3; again++) {  // odd after odd keeps it too
      generate_shape(&s, 8);
      EXPECT_EQ(s.type, 8);
      EXPECT_EQ((std::pair<int, int>(s.chunkx[0], s.chunky[0])), cell0) << int(before);
    }
  }
}

TEST_F(Pieces, OddPieceDrawsCountThenColumnBeforeRowForEachCell) {
  // Replay the generator to predict the piece; the draws must come in this
  // order, and a cell that coincides with an earlier one is drawn again.
  for (unsigned seed : {1u, 7u, 1994u}) {
    srand(seed);
    shapetype s{};
    // Type 1 must take nothing from rand(), or the replay, which starts at the count, would be out
    // of step.
    generate_shape(&s, 1);
    generate_shape(&s, 8);
    srand(seed);
    // The bar's cell 0 lies outside the 3 by 3 square of drawn cells, so no draw can coincide with
    // it.
    Cells expected{{-2, 0}};
    int count = rand() % 8 + 1;
    while (int(expected.size()) < count) {
      // Separate statements fix the order of the two draws; as arguments of one call they could be
      // evaluated either way round.
      int cx = rand() % 3 - 1;
      int cy = rand() % 3 - 1;
      bool taken = false;
      for (auto& cell : expected) taken = taken || cell == std::pair<int, int>(cx, cy);
      if (!taken) expected.emplace_back(cx, cy);
    }
    EXPECT_EQ(offsets(s), expected) << "seed " << seed;
  }
}

TEST_F(Pieces, OddPiecesHaveOneToEightDistinctCellsAroundTheOrigin) {
  srand(42);
  std::set<int> counts;
  shapetype s{};
  // Type 4 has cell 0 at (0, 0), within the bounds tested below. A bar's (-2, 0) would be carried
  // through all 400 pieces and break the column bound.
  generate_shape(&s, 4);
  for (int n = 0; n < 400; n++) {
    generate_shape(&s, 8);
    ASSERT_GE(s.numchunks, 1);
    ASSERT_LE(s.numchunks, 8);
    counts.insert(s.numchunks);
    std::set<std::pair<int, int>> distinct;
    for (int c = 0; c < s.numchunks; c++) {
      distinct.emplace(s.chunkx[c], s.chunky[c]);
      ASSERT_LE(std::abs(s.chunkx[c]), 1);
      ASSERT_LE(std::abs(s.chunky[c]), 1);
    }
    ASSERT_EQ(int(distinct.size()), s.numchunks);
  }
  EXPECT_EQ(counts.size(), 8u);  // every count from 1 to 8 came up
}

TEST_F(Pieces, OddPieceOfOneCellIsCellZeroAlone) {
  // Find a seed whose first draw makes a single cell.
  unsigned seed = 0;
  // The count is the first draw modulo 8, plus 1, so a remainder of 0 means one cell. The loop
  // condition uses up that draw, hence the second srand with the seed found.
  do {
    srand(++seed);
  } while (rand() % 8 != 0);
  srand(seed);
  shapetype s{};
  // Type 6 leaves (-1, 0) as cell 0, which a zeroed record could not supply.
  generate_shape(&s, 6);
  generate_shape(&s, 8);
  EXPECT_EQ(s.numchunks, 1);
  EXPECT_EQ(offsets(s), (Cells{{-1, 0}}));
}

}  // namespace
}  // namespace zelbrock

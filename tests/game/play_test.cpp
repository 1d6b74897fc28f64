#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/pieces.hpp"
#include "game/play.hpp"
#include "game_support.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "pc/machine.hpp"

namespace zelbrock {
namespace {

using zb_game_test::cell_on_screen;
using zb_game_test::pieces_of;
using zb_game_test::play_watched;
using zb_game_test::same_piece;
using zb_game_test::seed_for_first_piece;
using Cells = std::vector<std::pair<int, int>>;

// With this calibration a row step lasts 500 passes, about 18 ms.
constexpr double kQuick = 5.0;
// And with this one 10000 passes, about 0.36 s: room for mouse play.
constexpr double kSlow = 100.0;

Cells offsets(const shapetype& s) {
  Cells cells;
  for (int n = 0; n < s.numchunks; n++) cells.emplace_back(s.chunkx[n], s.chunky[n]);
  return cells;
}

// The T piece (type 3) as it comes, and turned once either way.
const Cells kT = {{-1, 0}, {0, 0}, {1, 0}, {0, 1}};
const Cells kTClockwise = {{0, -1}, {0, 0}, {0, 1}, {-1, 0}};
const Cells kTCounter = {{0, 1}, {0, 0}, {0, -1}, {1, 0}};

std::string script(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

TEST(Play, EveryKeyOfBothTables) {
  struct Case {
    const char* key;
    int16_t x;
    Cells cells;
  };
  const Case cases[] = {
      {"Left", 3, kT},         {"Right", 5, kT},        {"Up", 4, kTClockwise},
      {"PgUp", 4, kTClockwise}, {"x", 4, kTClockwise},   {"Home", 4, kTCounter},
      {"z", 4, kTCounter},     {"X", 4, kT},            {"Z", 4, kT},
      {"q", 4, kT},            {"End", 4, kT},
  };
  const unsigned seed = seed_for_first_piece(3);
  for (const Case& c : cases) {
    std::string keys = script({"wait 100ms", ("key " + std::string(c.key)).c_str(), "wait 30ms",
                               "key Esc"});
    auto seen = play_watched(keys, kStyleNormal, seed, kQuick);
    EXPECT_EQ(activeshape.type, 3) << c.key;
    EXPECT_EQ(activeshape.x, c.x) << c.key;
    EXPECT_EQ(offsets(activeshape), c.cells) << c.key;
    EXPECT_EQ(score, 0u) << c.key;  // Esc: the piece scores nothing
  }
}

TEST(Play, PauseKeysHideTheBoardUntilAKeyThatIsThenLost) {
  const unsigned seed = seed_for_first_piece(3);
  for (const char* key : {"Space", "P", "p", "Alt+P"}) {
    bool paused_seen = false;
    bool piece_hidden = true;
    std::string keys = script({"wait 100ms", ("key " + std::string(key)).c_str(), "wait 500ms",
                               "key Left", "wait 30ms", "key Esc"});
    auto seen = play_watched(keys, kStyleNormal, seed, kQuick, 100'000, [&](std::uint64_t) {
      if (zb_game_test::read_text(160 - 18, 100, 6) == "Paused") {
        paused_seen = true;
        for (int n = 0; n < activeshape.numchunks; n++)
          piece_hidden = piece_hidden && cell_on_screen(activeshape.x + activeshape.chunkx[n],
                                                        activeshape.y + activeshape.chunky[n]) == -1;
      }
    });
    EXPECT_TRUE(paused_seen) << key;
    EXPECT_TRUE(piece_hidden) << key;
    EXPECT_EQ(activeshape.x, 4) << key << ": the key that ended the pause moved the piece";
    // The pause held the piece: it fell about 130 ms' worth of rows only.
    EXPECT_LE(activeshape.y, 9) << key;
    for (int n = 0; n < activeshape.numchunks; n++)
      EXPECT_EQ(cell_on_screen(activeshape.x + activeshape.chunkx[n],
                               activeshape.y + activeshape.chunky[n]),
                3)
          << key;
    EXPECT_NE(zb_game_test::read_text(160 - 18, 100, 6), "Paused") << key;
  }
}

TEST(Play, EscEndsAtOnceAndFixesThePieceWhereItHangs) {
  auto seen = play_watched(script({"wait 100ms", "key Esc"}), kStyleNormal, 7, kQuick);
  EXPECT_LT(pc::machine().clock.now_ns(), 101'000'000u);
  EXPECT_GT(activeshape.y, 1);
  EXPECT_LT(activeshape.y, 18);
  int fixed = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 20; y++) fixed += map[x][y] != 0;
  EXPECT_EQ(fixed, 4);
  for (int n = 0; n < 4; n++)
    EXPECT_EQ(map[activeshape.x + activeshape.chunkx[n]][activeshape.y + activeshape.chunky[n]],
              activeshape.type);
  EXPECT_EQ(score, 0u);
  EXPECT_EQ(lines_cleared, 0);
}

TEST(Play, KeysWaitingAtTheSpawnAreLost) {
  const unsigned seed = seed_for_first_piece(3);
  play_watched(script({"key Left", "key Up", "wait 100ms", "key Esc"}), kStyleNormal, seed, kQuick);
  EXPECT_EQ(activeshape.x, 4);
  EXPECT_EQ(offsets(activeshape), kT);
}

TEST(Play, MouseMovesAColumnPerTenMickeysOnePerPass) {
  const unsigned seed = seed_for_first_piece(3);
  std::vector<std::pair<std::uint64_t, int>> columns;  // when the piece reached a column
  auto seen = play_watched(script({"wait 100ms", "mouse move 25 0", "wait 20ms", "mouse move 4 0",
                                   "wait 20ms", "mouse move 1 0", "wait 20ms", "key Esc"}),
                           kStyleNormal, seed, kSlow, 10'000);
  for (const auto& s : seen)
    if (s.piece.numchunks && (columns.empty() || columns.back().second != s.piece.x))
      columns.emplace_back(s.t, s.piece.x);
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[1].second, 5);
  EXPECT_EQ(columns[2].second, 6);
  EXPECT_LT(columns[2].first - columns[1].first, 100'000u);  // the very next pass
  EXPECT_EQ(columns[3].second, 7);                          // 5 left over + 4 + 1
  EXPECT_GE(columns[3].first, 140'000'000u);
}

TEST(Play, MouseDropsOneRowPerTenMickeysDownAfterUpwardMotionIsMadeGood) {
  auto seen = play_watched(script({"wait 50ms", "mouse move 0 -30", "wait 10ms", "mouse move 0 35",
                                   "wait 100ms", "mouse move 0 40", "wait 10ms", "key Esc"}),
                           kStyleNormal, 7, kSlow);
  int row_before = 0;
  for (const auto& s : seen)
    if (s.t < 150'000'000) row_before = std::max<int>(row_before, s.piece.y);
  EXPECT_EQ(row_before, 1);   // 35 down only made good 30 up
  EXPECT_EQ(activeshape.y, 5);  // 45 down: four rows
}

TEST(Play, MouseSumsHoldAtTheirRangeInsteadOfWrapping) {
  // Far more motion left and up than 16 bits hold: the piece goes to the left
  // wall and never drops, rather than turning round to the right and down.
  const unsigned seed = seed_for_first_piece(3);
  play_watched(script({"wait 50ms", "mouse move -30000 -30000", "wait 1ms",
                       "mouse move -30000 -30000", "wait 1ms", "mouse move -30000 -30000",
                       "wait 200ms", "mouse move 0 100", "wait 50ms", "key Esc"}),
               kStyleNormal, seed, kSlow);
  EXPECT_EQ(activeshape.x, 1);
  EXPECT_EQ(activeshape.y, 1);
}

TEST(Play, MouseButtonsTurnOncePerPressOfOneButtonAlone) {
  const unsigned seed = seed_for_first_piece(3);
  auto seen = play_watched(
      script({"wait 50ms", "mouse down left", "wait 30ms", "mouse down right", "wait 30ms",
              "mouse up left", "wait 30ms", "mouse up right", "wait 30ms", "mouse down right",
              "wait 30ms", "key Esc"}),
      kStyleNormal, seed, kSlow);
  std::vector<Cells> turns;
  for (const auto& s : seen)
    if (s.piece.numchunks && (turns.empty() || turns.back() != offsets(s.piece)))
      turns.push_back(offsets(s.piece));
  // Left held: one turn left; right added: nothing; left let go: right alone,
  // one turn right; right pressed again: one more.
  EXPECT_EQ(turns, (std::vector<Cells>{kT, kTCounter, kT, kTClockwise}));
}

TEST(Play, PieceThatCannotFallFromItsSpawnPlaceNeverOverwritesTheStack) {
  // Nobody steers: the pieces pile up in the middle until one does not fit.
  // No row is ever full, so fixed cells only ever come, four at a time, and
  // never change, up to the last piece, which overlaps by definition.
  bool stayed_at_spawn = false;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    unsigned char before[10][20] = {};
    bool overwritten = false;
    auto seen = play_watched("", kStyleNormal, seed, 1.0, 100'000, [&](std::uint64_t) {
      int fixed = 0;
      for (int x = 0; x < 10; x++)
        for (int y = 0; y < 20; y++) {
          fixed += map[x][y] != 0;
          overwritten = overwritten || (before[x][y] && map[x][y] != before[x][y]);
        }
      overwritten = overwritten || fixed % 4 != 0;
      std::memcpy(before, map, sizeof map);
      // A piece that stays at its spawn row: it is drawn there and waits.
      bool drawn = activeshape.numchunks > 0 && activeshape.y == 0 && !dead();
      for (int n = 0; drawn && n < activeshape.numchunks; n++)
        drawn = cell_on_screen(activeshape.x + activeshape.chunkx[n],
                               activeshape.y + activeshape.chunky[n]) == activeshape.type;
      stayed_at_spawn = stayed_at_spawn || drawn;
    });
    EXPECT_FALSE(overwritten) << "seed " << seed;

    // The game ended by a piece that overlapped at the spawn place: it still
    // went one row down, waited its row step, and was fixed there.
    auto pieces = pieces_of(seen);
    ASSERT_GE(pieces.size(), 6u);
    EXPECT_EQ(score, pieces.size() - 1);  // every landing but the last scored 1
    EXPECT_EQ(activeshape.y, 1);
    for (int n = 0; n < activeshape.numchunks; n++)
      EXPECT_EQ(map[activeshape.x + activeshape.chunkx[n]][activeshape.y + activeshape.chunky[n]],
                activeshape.type);
    std::uint64_t fell_to_row_1 = 0;
    for (const auto& s : seen)
      if (s.score == score && same_piece(s.piece, activeshape) && !fell_to_row_1) fell_to_row_1 = s.t;
    EXPECT_GT(seen.back().t - fell_to_row_1, 3'000'000u);  // its whole row step

    // Normal pieces come one rand() each.
    srand(seed);
    for (const auto& piece : pieces) EXPECT_EQ(piece.type, rand() % 7 + 1);
  }
  EXPECT_TRUE(stayed_at_spawn);
}

TEST(Play, OddPieceStyleDrawsTwiceAPieceAndReusesTheRecord) {
  for (unsigned seed : {3u, 11u, 1994u}) {
    auto seen = play_watched("", kStyleOddPiece, seed, 1.0);
    auto pieces = pieces_of(seen);
    // Replay the draws: one for the first piece, then two for each next one,
    // made in one record, so an odd piece keeps the cell 0 before it.
    srand(seed);
    shapetype next{};
    generate_shape(&next, char(rand() % 7 + 1));
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_LE(pieces[0].type, 7);
    bool odd_seen = false;
    for (const auto& piece : pieces) {
      EXPECT_EQ(piece.type, next.type) << "seed " << seed;
      EXPECT_EQ(offsets(piece), offsets(next)) << "seed " << seed;
      odd_seen = odd_seen || piece.type == 8;
      int type = rand() % 7 + 1;
      type += rand() % 5;
      generate_shape(&next, char(std::min(type, 8)));
    }
    EXPECT_TRUE(odd_seen) << "seed " << seed;
  }
}

TEST(Play, AGameStartsAfreshFromTheStartingLevel) {
  starting_level = 0;
  play_watched(script({"wait 900ms", "key Esc"}), kStyleNormal, 5, kQuick);
  ASSERT_GT(score, 0u);
  // A second game at level 2, in style 0 (none chosen yet, plays as Normal).
  std::string keys = script({"wait 20ms", "key Esc"});
  zb_game_test::power_on_watched(keys, 100'000, [](std::uint64_t) {});
  zb_game_test::install_test_pictures();
  zb_game_test::install_test_font(6, 6);
  starting_level = 2;
  starting_delay = kQuick;
  play_pylorn(0);
  EXPECT_EQ(score, 0u);
  EXPECT_EQ(lines_cleared, 0);
  EXPECT_EQ(level, 2);
  EXPECT_DOUBLE_EQ(delay_size, kQuick / 1.25 / 1.25);
  int fixed = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 20; y++) fixed += map[x][y] != 0;
  EXPECT_EQ(fixed, 4);  // only the piece Esc fixed
  EXPECT_EQ(zb_game_test::read_text(160 - 21, 28, 7), "Level:2");
}

}  // namespace
}  // namespace zelbrock

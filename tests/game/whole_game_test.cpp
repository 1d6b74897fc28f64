#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "game/play.hpp"
#include "game/screen.hpp"
#include "game_bot.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/machine.hpp"
#include "shell/calibration.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

std::string game_file(const char* name) {
  const char* dir = std::getenv("ZELBROCK_GAME_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// The start-up of main() as far as a game needs it: the small font current,
// the cell and background pictures, the board's place, the calibration.
void start_up() {
  load_font(game_file("6x6.blf").c_str());
  const char* cells[9] = {"BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC", "CHUNK3.PIC", "CHUNK4.PIC",
                          "CHUNK5.PIC", "CHUNK6.PIC", "CHUNK7.PIC", "CHUNK8.PIC"};
  for (int n = 0; n < 9; n++) loadpic(chunkpic[n], 44, game_file(cells[n]).c_str());
  loadpic(backgpic[0], 3002, game_file("backg1.pic").c_str());
  zerox = 124;
  zeroy = 49;
  starting_level = 0;
  set_delay_size();
}

// A player who cannot see the board: in turns, pushes the piece some
// columns one way, turns it now and then, and brings it down hard. The
// choices come from a fixed little generator, so the script is the same on
// every run.
std::string blind_player() {
  uint32_t state = 12345;
  auto next = [&state](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 16) % range;
  };
  std::string script;
  for (int turn = 0; turn < 400; turn++) {
    const char* side = next(2) ? "key Left\n" : "key Right\n";
    for (uint32_t n = next(6); n > 0; n--) script += std::string("wait 40ms\n") + side;
    if (next(3) == 0) script += "wait 40ms\nkey Up\n";
    if (next(4) == 0) script += "wait 40ms\nmouse move 0 25\n";
    for (int n = 0; n < 22; n++) script += "wait 40ms\nkey Down\n";
  }
  return script;
}

struct Result {
  std::vector<unsigned char> screen;
  uint32_t final_score;
  int16_t final_lines;
  uint64_t ended_ns;
};

Result play_whole_game(unsigned seed, int16_t style) {
  zb_test::power_on_in_mode19(blind_player());
  start_up();
  srand(seed);
  play_pylorn(style);  // throws pc::RunEnded should the script run out first
  return {std::vector<unsigned char>(vmem, vmem + 64000), score, lines_cleared,
          pc::machine().clock.now_ns()};
}

TEST(WholeGame, PlaysToItsEndAndRepeatsExactly) {
  if (!std::getenv("ZELBROCK_GAME_DIR")) GTEST_SKIP() << "no game directory";
  for (int16_t style : {kStyleNormal, kStyleAccelerating, kStyleOddPiece}) {
    Result first = play_whole_game(1994, style);
    std::printf("style %d: score %u, %d lines, %.1f s\n", style, first.final_score, first.final_lines,
                first.ended_ns / 1e9);
    EXPECT_GT(first.final_score, 10u);
    Result again = play_whole_game(1994, style);
    EXPECT_EQ(again.final_score, first.final_score);
    EXPECT_EQ(again.ended_ns, first.ended_ns);
    EXPECT_TRUE(again.screen == first.screen) << "style " << style;
    Result other = play_whole_game(7, style);
    EXPECT_FALSE(other.screen == first.screen) << "style " << style;
  }
}

// A game played by the board-watching player: it clears `lines` rows, then
// lets the pieces fall until one does not fit.
Result play_watched_game(unsigned seed, int16_t style, int lines) {
  static std::unique_ptr<zb_bot::BotFront> front;
  front = std::make_unique<zb_bot::BotFront>(lines);
  pc::power_on(*front);
  initscrn(19);
  start_up();
  srand(seed);
  play_pylorn(style);
  return {std::vector<unsigned char>(vmem, vmem + 64000), score, lines_cleared,
          pc::machine().clock.now_ns()};
}

TEST(WholeGame, ClearsRowsRisesLevelsAndShowsWhatItCounts) {
  if (!std::getenv("ZELBROCK_GAME_DIR")) GTEST_SKIP() << "no game directory";
  for (int16_t style : {kStyleNormal, kStyleAccelerating, kStyleOddPiece}) {
    Result first = play_watched_game(11, style, 25);
    std::printf("style %d, steered: score %u, %d lines, level %d, %.1f s\n", style,
                first.final_score, first.final_lines, level, first.ended_ns / 1e9);
    EXPECT_GE(first.final_lines, 25);
    EXPECT_EQ(level, first.final_lines / 10);
    EXPECT_GE(first.final_score, 5u * first.final_lines);
    // The status lines and the board below the spawn rows show the counts and
    // the cells as they ended: drawing them again changes nothing.
    draw_score();
    draw_linescleared();
    draw_levelnum();
    for (int16_t x = 0; x < 10; x++)
      for (int16_t y = 4; y < 20; y++) draw_chunk(x, y, map[x][y]);
    EXPECT_TRUE(std::memcmp(vmem, first.screen.data(), 64000) == 0) << "style " << style;

    Result again = play_watched_game(11, style, 25);
    EXPECT_EQ(again.final_score, first.final_score);
    EXPECT_TRUE(again.screen == first.screen) << "style " << style;
  }
}

}  // namespace
}  // namespace zelbrock

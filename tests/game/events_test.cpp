// The game's events: a steered game and its high-score check tell the
// listener what happened, in order and with the values the game's state
// holds at that moment; and a game plays the same, to the pixel and the
// emulated nanosecond, whether anyone listens or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/pieces.hpp"
#include "game/play.hpp"
#include "game_bot.hpp"
#include "game_support.hpp"
#include "graphics/primitives.hpp"
#include "machine/services.hpp"
#include "pc/machine.hpp"
#include "scores/high_score_check.hpp"
#include "scores/high_score_file.hpp"
#include "state/game_events.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes each event down as one letter and checks its values against the
// game's state as it is called.
class Recorder : public gamelistenertype {
 public:
  // S game started, C piece came, L landed, R level rose, P scored, E ended,
  // H high score entered.
  std::string letters;
  int16_t rows = 0;  // removed, as the events count them
  std::string table_at_entry;

  void game_started(int16_t style) override {
    letters += 'S';
    EXPECT_EQ(style, kStyleNormal);
  }
  void piece_came(const shapetype& piece, bool fits) override {
    letters += 'C';
    EXPECT_EQ(&piece, &activeshape);
    EXPECT_EQ(piece.x, 4);
    EXPECT_EQ(piece.y, piece.type > 7 ? 2 : 0);
    EXPECT_EQ(fits, dead() == 0);
  }
  void piece_landed(const shapetype& piece) override {
    letters += 'L';
    for (int n = 0; n < piece.numchunks; n++)
      EXPECT_EQ(map[piece.x + piece.chunkx[n]][piece.y + piece.chunky[n]], piece.type);
    lines_at_landing_ = lines_cleared;
    score_at_landing_ = score;
  }
  void level_rose(int16_t new_level) override {
    letters += 'R';
    EXPECT_EQ(new_level, level);
    EXPECT_EQ(new_level, lines_cleared / 10);
  }
  void landing_scored(int16_t removed, uint32_t points) override {
    letters += 'P';
    EXPECT_EQ(removed, lines_cleared - lines_at_landing_);
    uint32_t expected = uint32_t(level + 1);
    for (int n = 0; n < removed; n++) expected *= 5;
    EXPECT_EQ(points, expected);
    EXPECT_EQ(score, score_at_landing_ + points);
    rows = int16_t(rows + removed);
  }
  void game_ended(uint32_t final_score) override {
    letters += 'E';
    EXPECT_EQ(final_score, score);
    EXPECT_EQ(rows, lines_cleared);
  }
  void high_score_entered(int16_t rank, uint32_t final_score, const char* name) override {
    letters += 'H';
    EXPECT_EQ(rank, 0);
    EXPECT_EQ(final_score, score);
    EXPECT_STREQ(name, "Ann");
    table_at_entry = read_file(kHighScoreFile);
  }

 private:
  int16_t lines_at_landing_ = 0;
  uint32_t score_at_landing_ = 0;
};

struct Played {
  std::vector<unsigned char> screen;
  uint64_t ended_ns;
};

// A game of the Normal style from seed 11 steered for 12 rows (so through
// one level), then left to fall until the stack ends it; `listener` hears it.
Played play_steered(gamelistenertype* listener) {
  static std::unique_ptr<zb_bot::BotFront> front;
  front = std::make_unique<zb_bot::BotFront>(12);
  zb_game_test::install_test_pictures();
  zb_game_test::install_test_font(6, 6);
  zb_game_test::reset_game_state(100.0);
  pc::power_on(*front);
  initscrn(19);
  srand(11);
  game_listener = listener;
  play_pylorn(kStyleNormal);
  game_listener = nullptr;
  return {std::vector<unsigned char>(vmem, vmem + 64000), pc::machine().clock.now_ns()};
}

TEST(GameEvents, ArriveInOrderWithTheGamesValues) {
  Recorder recorder;
  play_steered(&recorder);
  EXPECT_GE(lines_cleared, 12);
  EXPECT_EQ(level, 1);
  // Every piece comes and lands; every landing but the last scores, the one
  // of the tenth row after the level rose; the stack ends the game.
  EXPECT_TRUE(std::regex_match(recorder.letters, std::regex("S(CLR?P)+CLE")))
      << recorder.letters;
  EXPECT_EQ(std::count(recorder.letters.begin(), recorder.letters.end(), 'R'), 1);
  EXPECT_NE(dead(), 0);

  // The check after it: the new entry, once HSCR.DAT holds it.
  std::filesystem::remove(kHighScoreFile);
  recorder.letters.clear();
  zb_test::power_on_in_mode19("wait 100ms\ntype Ann\nkey Enter\nwait 500ms\nkey Space\n");
  game_listener = &recorder;
  test_high_scores();
  game_listener = nullptr;
  EXPECT_EQ(recorder.letters, "H");
  EXPECT_EQ(recorder.table_at_entry, "Ann\r\n" + std::to_string(score) + "\r\n");
  std::filesystem::remove(kHighScoreFile);
}

// A listener that leaves at the first landing.
class Leaver : public Recorder {
 public:
  void piece_landed(const shapetype& piece) override {
    Recorder::piece_landed(piece);
    game_listener = nullptr;
  }
};

TEST(GameEvents, AGameIsTheSameHeardOrNot) {
  Recorder recorder;
  const Played heard = play_steered(&recorder);
  Leaver leaver;
  const Played left = play_steered(&leaver);
  const Played unheard = play_steered(nullptr);
  EXPECT_EQ(leaver.letters, "SCL");  // nothing after it left
  for (const Played* other : {&left, &unheard}) {
    EXPECT_TRUE(other->screen == heard.screen);
    EXPECT_EQ(other->ended_ns, heard.ended_ns);
  }
}

}  // namespace
}  // namespace zelbrock

#include <cstring>
#include <filesystem>

#include "pc/machine.hpp"
#include "scores/high_score_check.hpp"
#include "scores_support.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

using namespace zelbrock;
using zb_test::Entries;
using zb_test::kTenScores;
using zb_test::read_bytes;
using zb_test::table_bytes;
using zb_test::ten_entries;
using zb_test::write_bytes;

namespace {

class HighScoreCheckTest : public zb_test::TableFileTest {
 protected:
  // Runs the check on `script` (the prompt, then the high-score screen).
  void run_check(uint32_t result, const std::string& script) {
    zb_test::power_on_in_mode19(script);
    score = result;
    test_high_scores();
  }
};

// The name, then a key for the high-score screen once it is drawn.
const char* const kTypeBob = "wait 100ms\ntype Bob\nkey Enter\nwait 500ms\nkey Space\n";

TEST_F(HighScoreCheckTest, ANewEntryIsNamedStoredAndShown) {
  write_bytes("HSCR.DAT", table_bytes({{"Ann", "500"}, {"Cyd", "100"}}));
  run_check(300, kTypeBob);
  EXPECT_EQ(read_bytes("HSCR.DAT"),
            table_bytes({{"Ann", "500"}, {"Bob", "300"}, {"Cyd", "100"}}));
  EXPECT_FALSE(std::filesystem::exists("HSCR.NEW"));
  // The high-score screen ran, and took the key that ended it.
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(HighScoreCheckTest, TheFirstResultGoesIntoAMissingFile) {
  run_check(0, kTypeBob);
  EXPECT_EQ(read_bytes("HSCR.DAT"), "Bob\r\n0\r\n");
}

TEST_F(HighScoreCheckTest, EscapeAtThePromptKeepsTheEntryWithAnEmptyName) {
  write_bytes("HSCR.DAT", table_bytes({{"Ann", "500"}}));
  run_check(800, "wait 100ms\ntype Bob\nkey Esc\nwait 500ms\nkey Space\n");
  EXPECT_EQ(read_bytes("HSCR.DAT"), table_bytes({{"", "800"}, {"Ann", "500"}}));
}

TEST_F(HighScoreCheckTest, ALongNameIsStoppedAt18Characters) {
  run_check(10, "wait 100ms\ntype ABCDEFGHIJKLMNOPQRSTUV\nkey Enter\nwait 500ms\nkey Space\n");
  EXPECT_EQ(read_bytes("HSCR.DAT"), table_bytes({{"ABCDEFGHIJKLMNOPQR", "10"}}));
}

TEST_F(HighScoreCheckTest, AScoreOutsideAFullTableChangesAndShowsNothing) {
  const std::string full = table_bytes(ten_entries(kTenScores));
  write_bytes("HSCR.DAT", full);
  // No prompt and no screen: a key typed now stays unread, and nothing is
  // drawn over the play screen.
  zb_test::power_on_in_mode19("key a\n");
  std::memset(vmem, 7, 64000);
  score = 100;
  test_high_scores();
  EXPECT_EQ(read_bytes("HSCR.DAT"), full);
  EXPECT_FALSE(std::filesystem::exists("HSCR.NEW"));
  EXPECT_EQ(zb_test::snapshot(), zb_test::Screen(64000, 7));
  pc::charge(1'000'000);  // let the scripted key arrive
  EXPECT_EQ(kbhit(), 1);
}

TEST_F(HighScoreCheckTest, AFullTableLosesItsTenthEntry) {
  write_bytes("HSCR.DAT", table_bytes(ten_entries(kTenScores)));
  run_check(4294967295u, kTypeBob);
  Entries expected = ten_entries(kTenScores);
  expected.insert(expected.begin(), {"Bob", "4294967295"});
  expected.pop_back();
  EXPECT_EQ(read_bytes("HSCR.DAT"), table_bytes(expected));
}

}  // namespace

// A short soak: twenty games of the whole program with random input, every
// landing, high-score check and return to the menu checked (the soak tool
// runs a thousand and more the same way).
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "soak/driver.hpp"

namespace {

zb_soak::SoakOptions twenty_games(const char* work) {
  zb_soak::SoakOptions options;
  const char* data = std::getenv("ZELBROCK_GAME_DIR");
  options.data_dir = data ? data : "";
  options.games = 20;
  options.games_per_run = 5;
  options.seed = 7;
  options.work_dir = (std::filesystem::current_path() / work).string();
  options.failure_dir = options.work_dir;
  return options;
}

TEST(Soak, TwentyGamesBreakNoInvariant) {
  ASSERT_NE(std::getenv("ZELBROCK_GAME_DIR"), nullptr) << "ZELBROCK_GAME_DIR is not set";
  const zb_soak::SoakResult r = zb_soak::run_soak(twenty_games("soak"));

  EXPECT_EQ(r.games, 20);
  EXPECT_EQ(r.runs, 4);
  EXPECT_GT(r.landings, 100u);
  EXPECT_GT(r.checks, 1000u);
  EXPECT_EQ(r.violations, 0u);
  for (const auto& failure : r.failures) ADD_FAILURE() << failure;
}

TEST(Soak, CatchesABoardBrokenBetweenLandings) {
  zb_soak::SoakOptions options = twenty_games("sabotaged");
  options.sabotage = true;
  const zb_soak::SoakResult r = zb_soak::run_soak(options);
  EXPECT_GT(r.violations, 0u);
  ASSERT_FALSE(r.failures.empty());
  EXPECT_NE(r.failures[0].find("outside the piece"), std::string::npos) << r.failures[0];
  // The input of the game it happened in is kept.
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(options.work_dir))
    inputs += entry.path().extension() == ".input";
  EXPECT_GT(inputs, 0);
}

}  // namespace

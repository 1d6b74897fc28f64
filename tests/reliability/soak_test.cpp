// A short soak: twenty games of the whole program with random input, every
// landing, high-score check and return to the menu checked (the soak tool
// runs a thousand and more the same way).
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "soak/driver.hpp"
#include "soak/jobs.hpp"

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

// Three jobs: the games shared out with a seed each, every job the soak of
// its share, the report their sum.
TEST(Soak, JobsAddUpToTheSoaksOfTheirShares) {
  zb_soak::SoakOptions options = twenty_games("jobs");
  options.games = 7;
  options.games_per_run = 2;
  const std::vector<zb_soak::JobShare> shares = zb_soak::share_out(options, 3);
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_EQ(shares[0].seed, options.seed);
  EXPECT_NE(shares[1].seed, shares[2].seed);
  EXPECT_EQ(shares[0].games + shares[1].games + shares[2].games, 7);

  const zb_soak::SoakResult together = zb_soak::run_soak_jobs(options, 3);
  zb_soak::SoakResult alone;
  for (const zb_soak::JobShare& share : shares) {
    zb_soak::SoakOptions one = options;
    one.seed = share.seed;
    one.games = share.games;
    one.work_dir = share.work_dir + "-alone";
    const zb_soak::SoakResult r = zb_soak::run_soak(one);
    alone.games += r.games;
    alone.runs += r.runs;
    alone.landings += r.landings;
    alone.checks += r.checks;
    alone.violations += r.violations;
    alone.emulated_ns += r.emulated_ns;
  }
  EXPECT_EQ(together.games, 7);
  EXPECT_EQ(together.runs, alone.runs);
  EXPECT_EQ(together.landings, alone.landings);
  EXPECT_EQ(together.checks, alone.checks);
  EXPECT_EQ(together.emulated_ns, alone.emulated_ns);
  EXPECT_EQ(together.violations, 0u);
  for (const auto& failure : together.failures) ADD_FAILURE() << failure;
  // More jobs than games: one game each.
  EXPECT_EQ(zb_soak::share_out(options, 50).size(), 7u);
}

}  // namespace

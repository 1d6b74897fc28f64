#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "game/play.hpp"
#include "game_support.hpp"
#include "pc/machine.hpp"
#include "shell/calibration.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_game_test::play_watched;

// The calibration as main() makes it, on a fresh PC.
double calibrate() {
  zb_test::power_on_in_mode19();
  set_delay_size();
  return starting_delay;
}

// When the first piece of a game reached each row, in emulated ns.
std::map<int, std::uint64_t> arrivals(const std::vector<zb_game_test::Sighting>& seen) {
  std::map<int, std::uint64_t> at;
  for (const auto& s : seen)
    if (s.score == 0 && s.piece.numchunks && !at.count(s.piece.y)) at[s.piece.y] = s.t;
  return at;
}

double seconds(std::uint64_t ns) { return ns / 1e9; }

constexpr std::uint64_t kLook = 20'000;  // the watcher looks every 20 us
constexpr std::uint64_t kSlack = 2 * kLook;

TEST(Timing, CalibrationCountsHalfTheTickReadsOfOneTick) {
  const double calibrated = calibrate();
  // One tick is 65536 / 1193180 s; each tick read costs the same on every host.
  std::printf("starting_delay = %.2f\n", calibrated);
  EXPECT_NEAR(calibrated, 0.005 * 54925.4, 0.02);
  EXPECT_EQ(calibrate(), calibrated);  // the same on every run
}

TEST(Timing, NormalRowStepAtLevelZeroTakesAboutASecond) {
  const double calibrated = calibrate();
  auto at = arrivals(play_watched("wait 5s\nkey Esc\n", kStyleNormal, 1, calibrated, kLook));
  ASSERT_GE(at.size(), 5u);
  const std::uint64_t step = at[2] - at[1];
  std::printf("level-0 row step: %.4f s\n", seconds(step));
  EXPECT_GE(seconds(step), 0.8);
  EXPECT_LE(seconds(step), 1.2);
  EXPECT_NEAR(double(at[3] - at[2]), double(step), kSlack);
  EXPECT_LT(at[1], 3'000'000u);  // the first step comes at once
}

TEST(Timing, EachLevelDividesTheStepBy1_25) {
  const double calibrated = calibrate();
  auto at0 = arrivals(play_watched("wait 3s\nkey Esc\n", kStyleNormal, 1, calibrated, kLook));
  for (int16_t lvl : {1, 3, 10}) {
    auto at = arrivals(play_watched("wait 3s\nkey Esc\n", kStyleNormal, 1, calibrated, kLook, {}, lvl));
    const double expected = double(at0[2] - at0[1]) / std::pow(1.25, lvl);
    std::printf("level-%d row step: %.4f s\n", lvl, seconds(at[2] - at[1]));
    EXPECT_NEAR(double(at[2] - at[1]), expected, kSlack) << "level " << lvl;
    EXPECT_DOUBLE_EQ(delay_size, calibrated / std::pow(1.25, lvl));
  }
}

TEST(Timing, AcceleratingStepsShrinkWithTheRow) {
  const double calibrated = calibrate();
  auto normal = arrivals(play_watched("wait 3s\nkey Esc\n", kStyleNormal, 1, calibrated, kLook));
  const double full = double(normal[2] - normal[1]);
  auto at = arrivals(play_watched("wait 4s\nkey Esc\n", kStyleAccelerating, 1, calibrated, kLook));
  ASSERT_TRUE(at.count(11));
  std::printf("accelerating: row 1 %.4f s, row 10 %.4f s\n", seconds(at[2] - at[1]),
              seconds(at[11] - at[10]));
  EXPECT_NEAR(double(at[2] - at[1]), full, kSlack);
  EXPECT_NEAR(double(at[3] - at[2]), full / 2, kSlack);
  EXPECT_NEAR(double(at[11] - at[10]), full / 10, kSlack);
}

TEST(Timing, OneDownPressMakesOneStepAtOnce) {
  const double calibrated = calibrate();
  auto at = arrivals(
      play_watched("wait 2500ms\nkey Down\nwait 3s\nkey Esc\n", kStyleNormal, 1, calibrated, kLook));
  const std::uint64_t step = at[2] - at[1];
  // Rows 1, 2 and 3 came a step apart; Down at 2.5 s brought row 4 at once,
  // and row 5 a whole step after that.
  ASSERT_TRUE(at.count(5));
  EXPECT_LT(at[3], 2'500'000'000u);
  EXPECT_GE(at[4], 2'500'000'000u);
  EXPECT_LT(at[4], 2'500'100'000u);  // within a few passes
  EXPECT_NEAR(double(at[5] - at[4]), double(step), kSlack);
}

}  // namespace
}  // namespace zelbrock

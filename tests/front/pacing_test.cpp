#include <gtest/gtest.h>

#include "front/pacing.hpp"

namespace {

constexpr std::uint64_t kMs = 1'000'000;

TEST(WindowPacing, SleepsWhenAheadJumpsWhenFarBehindRunsOnWithinTheSlack) {
  front::Pacer pacer;
  const std::uint64_t real0 = 5'000 * kMs;  // the host clock's reading at power-on
  pacer.start(0, real0);
  struct Case {
    const char* what;
    std::uint64_t emulated, real;
    front::Pacer::Step step;
  };
  const Case cases[] = {
      {"in step", 10 * kMs, real0 + 10 * kMs, {}},
      {"ahead: sleep the difference", 12 * kMs, real0 + 10 * kMs, {2 * kMs, std::nullopt}},
      {"behind within the slack", 10 * kMs, real0 + 40 * kMs, {}},
      {"behind by the slack exactly", 10 * kMs, real0 + 60 * kMs, {}},
      {"behind by more: jump to real time", 10 * kMs, real0 + 61 * kMs, {0, 61 * kMs}},
      {"blocked for a minute", 1 * kMs, real0 + 60'000 * kMs, {0, 60'000 * kMs}},
  };
  for (const Case& c : cases) EXPECT_EQ(pacer.step(c.emulated, c.real), c.step) << c.what;
}

TEST(WindowPacing, OneMappingForTheWholeRun) {
  front::Pacer pacer;
  pacer.start(2'000 * kMs, 9'000 * kMs);  // started late in emulated time
  EXPECT_EQ(pacer.real_for(2'500 * kMs), 9'500 * kMs);
  EXPECT_EQ(pacer.emulated_for(9'500 * kMs), 2'500 * kMs);
  EXPECT_EQ(pacer.emulated_for(1 * kMs), 2'000 * kMs);  // never before the start
  // After a jump the clock is in step again: no drift, no sleeping.
  auto jump = pacer.step(2'100 * kMs, 9'800 * kMs).jump_to;
  ASSERT_TRUE(jump.has_value());
  EXPECT_EQ(pacer.step(*jump, 9'800 * kMs), front::Pacer::Step{});
}

}  // namespace

// A replay watched faster or slower: emulated time runs at 2^speed times
// real time from the start, each way of the mapping, and a sleep is the
// real time until the emulated moment is due.
TEST(WindowPacing, ASpeedScalesEmulatedAgainstRealTime) {
  struct Case {
    int speed;
    std::uint64_t real_for_800ms_on, emulated_for_100ms_on;
  } cases[] = {{-2, 3'200 * kMs, 25 * kMs}, {0, 800 * kMs, 100 * kMs}, {3, 100 * kMs, 800 * kMs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    front::Pacer pacer;
    pacer.set_speed(c.speed);
    pacer.start(1'000 * kMs, 5'000 * kMs);
    EXPECT_EQ(pacer.real_for(1'800 * kMs), 5'000 * kMs + c.real_for_800ms_on);
    EXPECT_EQ(pacer.emulated_for(5'100 * kMs), 1'000 * kMs + c.emulated_for_100ms_on);
    EXPECT_EQ(pacer.step(1'800 * kMs, 5'000 * kMs), (front::Pacer::Step{c.real_for_800ms_on, std::nullopt}));
  }
}

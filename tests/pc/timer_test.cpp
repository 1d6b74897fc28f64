#include <gtest/gtest.h>

#include "pc/bios.hpp"
#include "pc/costs.hpp"
#include "pc/machine.hpp"
#include "support/test_pc.hpp"

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;

std::uint32_t ticks_now() {
  auto& m = pc::machine();
  return m.timer.ticks(m.clock.now_ns());
}

TEST(Timer, TicksRunAt18Point2PerSecond) {
  zb_test::power_on_pc();
  auto& clock = pc::machine().clock;
  std::uint32_t start = ticks_now();
  clock.jump_to(clock.now_ns() + 10 * kSecond);
  // 10 s x 1193180 / 65536 = 182.07 ticks; the start may sit anywhere in a tick.
  std::uint32_t elapsed = ticks_now() - start;
  EXPECT_GE(elapsed, 182u);
  EXPECT_LE(elapsed, 183u);
}

TEST(Timer, TickLengthIs54Point9Milliseconds) {
  pc::Timer timer;
  timer.reset(0, 0);
  EXPECT_EQ(timer.ticks(54'925'000), 0u);
  EXPECT_EQ(timer.ticks(54'926'000), 1u);
  EXPECT_EQ(timer.next_tick_ns(0), 54'925'494u);
  EXPECT_EQ(timer.ticks(timer.next_tick_ns(0)), 1u);
  EXPECT_EQ(timer.ticks(timer.next_tick_ns(0) - 1), 0u);
}

TEST(Timer, NewDivisorChangesTheRateFromThatMomentOn) {
  zb_test::power_on_pc();
  auto& m = pc::machine();
  m.clock.jump_to(kSecond);
  std::uint32_t before = ticks_now();
  // Channel 0, low then high byte, mode 2: 1193180 / 100 per second.
  std::uint16_t divisor = 11931;
  pc::outportb(0x43, 0x34);
  pc::outportb(0x40, divisor & 0xFF);
  pc::outportb(0x40, divisor >> 8);
  EXPECT_EQ(m.timer.divisor(), divisor);
  EXPECT_EQ(ticks_now(), before);  // no jump at the change
  m.clock.jump_to(m.clock.now_ns() + kSecond);
  std::uint32_t elapsed = ticks_now() - before;
  EXPECT_GE(elapsed, 99u);
  EXPECT_LE(elapsed, 101u);
}

TEST(Timer, TickWordWrapsAndTheCountRollsOverAtMidnight) {
  pc::Timer timer;
  timer.reset(0, 0xFFFF);
  EXPECT_EQ(timer.ticks(0) & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(timer.ticks(timer.next_tick_ns(0)), 0x10000u);
  EXPECT_EQ(timer.ticks(timer.next_tick_ns(0)) & 0xFFFF, 0u);

  timer.reset(0, pc::kTicksPerDay - 1);
  EXPECT_EQ(timer.midnights(0), 0u);
  std::uint64_t next = timer.next_tick_ns(0);
  EXPECT_EQ(timer.ticks(next), 0u);
  EXPECT_EQ(timer.midnights(next), 1u);
}

TEST(Timer, TickCountIsReadFromTheBiosDataArea) {
  // Power-on at noon: 12 h of ticks since midnight.
  zb_test::power_on_pc();
  std::uint32_t expected = std::uint32_t(12 * 3600ull * pc::kPitInputHz / 65536);
  std::uint32_t low = pc::peek(0x40, 0x6C), high = pc::peek(0x40, 0x6E);
  EXPECT_EQ((high << 16) | low, expected);
}

TEST(Timer, ReadingTheTickCostsEmulatedTime) {
  zb_test::power_on_pc();
  auto& clock = pc::machine().clock;
  std::uint64_t before = clock.now_ns();
  pc::peek(0x40, 0x6C);
  EXPECT_EQ(clock.now_ns() - before, pc::cost::memory_read_ns);
}

}  // namespace

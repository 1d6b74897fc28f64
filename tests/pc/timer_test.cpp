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

// The count straight from the base, as the timer's kept tick must agree
// with for every read, in whatever order the times come.
struct Reference {
  std::uint64_t base_ns;
  std::uint64_t base_ticks;  // since the power-on midnight
  std::uint32_t divisor;
  std::uint64_t total(std::uint64_t t) const {
    return base_ticks + std::uint64_t((unsigned __int128)(t - base_ns) * pc::kPitInputHz /
                                      ((unsigned __int128)kSecond * divisor));
  }
};

void expect_agrees(const pc::Timer& timer, const Reference& ref, std::uint64_t t) {
  const std::uint64_t total = ref.total(t);
  ASSERT_EQ(timer.ticks(t), total % pc::kTicksPerDay) << "at " << t;
  ASSERT_EQ(timer.midnights(t), total / pc::kTicksPerDay) << "at " << t;
  const std::uint64_t next = timer.next_tick_ns(t);
  ASSERT_GT(next, t);
  ASSERT_EQ(ref.total(next - 1), total) << "at " << t;
  ASSERT_EQ(ref.total(next), total + 1) << "at " << t;
}

TEST(Timer, KeptTickAgreesWithTheCountFromTheBase) {
  // Reads a microsecond apart as the programs poll, at both sides of each
  // boundary, jumps of many ticks, reads back in time; then a new divisor in
  // the middle of a tick. Each from a count just before midnight.
  for (std::uint32_t divisor : {65536u, 11931u, 1193u, 2u}) {
    pc::Timer timer;
    timer.reset(0, pc::kTicksPerDay - 3);
    Reference ref{0, pc::kTicksPerDay - 3, 65536};
    std::uint64_t t = 0, state = 12345;
    auto next_random = [&state](std::uint64_t range) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return (state >> 33) % range;
    };
    auto walk = [&](int reads) {
      for (int n = 0; n < reads; ++n) {
        switch (next_random(8)) {
          case 0: t = timer.next_tick_ns(t); break;
          case 1: t = timer.next_tick_ns(t) - 1; break;
          case 2: t += next_random(20 * 54'925'494); break;
          case 3: t -= std::min<std::uint64_t>(t - ref.base_ns, next_random(3 * 54'925'494)); break;
          default: t += 1000; break;
        }
        expect_agrees(timer, ref, t);
        if (testing::Test::HasFatalFailure()) return;
      }
    };
    walk(3000);
    // Channel 0, low byte then high byte: the new rate counts from now on.
    t += 7'777;
    const std::uint64_t at_change = ref.total(t);
    timer.write_port(0x43, 0x34, t);
    timer.write_port(0x40, std::uint8_t(divisor), t);
    timer.write_port(0x40, std::uint8_t(divisor >> 8), t);
    ref = Reference{t, at_change, divisor};
    walk(3000);
    ASSERT_FALSE(testing::Test::HasFatalFailure()) << "divisor " << divisor;
  }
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

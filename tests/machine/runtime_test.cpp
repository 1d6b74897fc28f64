/*
 * Pins down number conversion at the limits of 16 and 32 bits, string duplication when memory runs
 * out, and reading a text file up to its end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "machine/runtime.hpp"
#include "pc/dos.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

TEST(RuntimeText, NumbersToText) {
  char buffer[40];
  EXPECT_STREQ(itoa(0, buffer, 10), "0");
  EXPECT_STREQ(itoa(-32768, buffer, 10), "-32768");
  // The value is converted as 16 bits, so -1 gives four hex digits, not eight.
  EXPECT_STREQ(itoa(-1, buffer, 16), "ffff");
  EXPECT_STREQ(ltoa(-2147483647 - 1, buffer, 10), "-2147483648");
  EXPECT_STREQ(ultoa(4294967295u, buffer, 10), "4294967295");
  EXPECT_STREQ(ultoa(1250, buffer, 10), "1250");
}

TEST(RuntimeText, TextToNumbers) {
  EXPECT_EQ(atol("  +123\n"), 123);
  EXPECT_EQ(atol("-45x"), -45);
  EXPECT_EQ(atol("x45"), 0);
  EXPECT_EQ(atol("4294967295"), -1);  // 32-bit arithmetic wraps
  EXPECT_EQ(atoul("4294967295\n"), 4294967295u);
  // A number too large stops at the maximum here, where atol wraps.
  EXPECT_EQ(atoul("99999999999"), 4294967295u);
  EXPECT_EQ(atoul("-5"), 0u);
}

TEST(RuntimeHeap, StrdupCopiesAndFailsCleanly) {
  zb_test::power_on_pc();
  char* copy = strdup("Normal");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Normal");
  free(copy);
  // Zero makes the very next allocation fail, the one strdup needs for its copy.
  pc::fail_allocation_after(0);
  EXPECT_EQ(strdup("Normal"), nullptr);
}

TEST(RuntimeFiles, FormattedTextFileRoundTrip) {
  zb_test::power_on_pc();
  FILE* f = fopen("TABLE.DAT", "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "%s\n%s\n", "Ann", "1250");
  fclose(f);
  f = fopen("table.dat", "r");
  char line[20];
  EXPECT_STREQ(fgets(line, 20, f), "Ann\n");
  EXPECT_STREQ(fgets(line, 20, f), "1250\n");
  // The end of the file shows only once a read runs into it, so this third fgets must come before
  // feof.
  EXPECT_EQ(fgets(line, 20, f), nullptr);
  EXPECT_TRUE(feof(f));
  fclose(f);
}

}  // namespace
}  // namespace zelbrock

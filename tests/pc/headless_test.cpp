/*
 * Runs small programs under the headless front, each driven by a script, and checks the exit
 * status, the keys read, the emulated clock, the video mode reported on stderr and the snapshot
 * files. run() writes the script to run.script and hands the program to pc::run_headless. The
 * programs record what they saw in file-level variables, which the tests read once run() has
 * returned.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/bios.hpp"
#include "pc/boot.hpp"
#include "pc/headless.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"

namespace {

std::vector<int> keys_read;
// Written only while keys_read is empty, so it holds the emulated time of the first key of the
// latest run that read one; run() does not reset it.
std::uint64_t time_of_first_key = 0;

// Programs for the runs below.
void read_keys_until_q() {
  pc::int10_set_mode(19);
  for (;;) {
    int c = pc::dos_getch();
    if (keys_read.empty()) time_of_first_key = pc::machine().clock.now_ns();
    keys_read.push_back(c);
    if (c == 'q') break;
  }
  // Reached only after q. A run that the script ends earlier stays in mode 19, so the mode
  // reported on stderr tells the two endings apart.
  pc::int10_set_mode(3);
}

void poll_forever() {
  pc::int10_set_mode(19);
  // Never returns and never blocks on a key, so only the front can end this run.
  for (;;) pc::dos_kbhit();
}

void draw_and_wait() {
  pc::int10_set_mode(19);
  pc::video_memory[0] = 15;
  // The last byte of the 320 x 200 frame, so the snapshot test checks both ends of the 64000
  // bytes.
  pc::video_memory[63999] = 4;
  pc::dos_getch();
}

// The options are taken by value because argv points into their strings, which must outlive the
// run_headless call. The script name goes last, after the options.
int run(const std::string& script, pc::Program program, std::vector<std::string> options = {}) {
  keys_read.clear();
  std::ofstream("run.script") << script;
  std::vector<char*> argv{const_cast<char*>("zelbrock-headless")};
  for (auto& o : options) argv.push_back(o.data());
  argv.push_back(const_cast<char*>("run.script"));
  return pc::run_headless(int(argv.size()), argv.data(), program);
}

TEST(Headless, ProgramReturningEndsTheRunWithStatusZero) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("type hi\nkey q\n", read_keys_until_q), 0);
  EXPECT_EQ(keys_read, (std::vector<int>{'h', 'i', 'q'}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("video mode: 3"), std::string::npos);
}

TEST(Headless, WaitsDelayInputInEmulatedTime) {
  EXPECT_EQ(run("wait 2s\nkey q\n", read_keys_until_q), 0);
  EXPECT_GE(time_of_first_key, 2'000'000'000u);
  EXPECT_LT(time_of_first_key, 2'100'000'000u);
}

TEST(Headless, KeysWaitForRoomInTheBuffer) {
  std::string text(40, 'x');
  // 40 keys are more than the 15 the keyboard buffer holds; reading all 40 and the q shows that
  // the front holds keys back instead of dropping them.
  EXPECT_EQ(run("type " + text + "\nkey q\n", read_keys_until_q), 0);
  EXPECT_EQ(keys_read.size(), 41u);
}

TEST(Headless, EndStopsTheRunWithStatusZeroAndReportsTheMode) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("key a\nwait 10ms\nend\n", read_keys_until_q), 0);
  EXPECT_EQ(keys_read, (std::vector<int>{'a'}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("video mode: 19"), std::string::npos);
}

TEST(Headless, ScriptRunningOutEndsWithStatusThree) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("key a\n", read_keys_until_q), 3);   // waiting for a key
  EXPECT_EQ(run("key a\n", poll_forever), 3);        // polling: after the grace second
  // The machine still holds the state of the latest run, so this clock belongs to poll_forever,
  // not to the run that waited for a key.
  EXPECT_GE(pc::machine().clock.now_ns(), pc::HeadlessFront::kGraceNs);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script ran out"), std::string::npos);
}

TEST(Headless, BadScriptOrCommandLineIsStatusTwo) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("jump\n", read_keys_until_q), 2);
  EXPECT_EQ(run("", read_keys_until_q, {"--bogus"}), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("run.script:1: unknown command"),
            std::string::npos);
}

TEST(Headless, SnapWritesThePngAndTheRawFrameBuffer) {
  // Steps without a wait are due at once, before the program has drawn.
  EXPECT_EQ(run("wait 10ms\nsnap frame\nend\n", draw_and_wait), 0);
  std::ifstream raw("frame.raw", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(raw), {}};
  ASSERT_EQ(bytes.size(), 64000u);
  EXPECT_EQ(bytes[0], 15);
  EXPECT_EQ(bytes[63999], 4);
  std::ifstream png("frame.png", std::ios::binary);
  std::string head(8, '\0');
  png.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
}

TEST(Headless, NoDisplayMakesMode19Fail) {
  testing::internal::CaptureStderr();
  // draw_and_wait asks for mode 19 and never for mode 3, so a report of mode 3 means that the mode
  // change did not take effect.
  EXPECT_EQ(run("end\n", draw_and_wait, {"--no-display"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("video mode: 3"), std::string::npos);
}

}  // namespace

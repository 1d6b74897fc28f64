/*
 * Runs small programs on the emulated PC through launch::run_headless and checks the exit status,
 * the text on stderr and what the program saw. run() writes the script to run.script and
 * run_with() turns the arguments into an argv. The programs report through globals that the tests
 * read once the run is over. The status is 0 when the program returns or the script says end, 2
 * for bad arguments or a bad script, 3 when the script runs out and 4 when a snapshot cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "launch/boot.hpp"
#include "pc/bios.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"

namespace {

// Holds the last run's keys only, as run_with clears it.
std::vector<int> keys_read;
std::uint64_t time_of_first_key = 0;

// Programs for the runs below.
void read_keys_until_q() {
  // Mode 19 here and mode 3 at the close let the final mode on stderr tell whether the program
  // returned by itself or was stopped on the way.
  pc::int10_set_mode(19);
  for (;;) {
    int c = pc::dos_getch();
    if (keys_read.empty()) time_of_first_key = pc::machine().clock.now_ns();
    keys_read.push_back(c);
    if (c == 'q') break;
  }
  pc::int10_set_mode(3);
}

void poll_forever() {
  pc::int10_set_mode(19);
  // Never blocks and never returns, so the run can only be ended from inside dos_kbhit.
  for (;;) pc::dos_kbhit();
}

void draw_and_wait() {
  pc::int10_set_mode(19);
  // Marks the first and last of the 320 x 200 = 64000 pixels, so a snapshot that is short or
  // shifted shows.
  pc::video_memory[0] = 15;
  pc::video_memory[63999] = 4;
  pc::dos_getch();
}

// Runs `program` headless with the command-line arguments `args`.
int run_with(std::vector<std::string> args, pc::Program program) {
  keys_read.clear();
  std::vector<char*> argv{const_cast<char*>("zelbrock-headless")};
  for (auto& a : args) argv.push_back(a.data());
  return launch::run_headless(int(argv.size()), argv.data(), program);
}

int run(const std::string& script, pc::Program program, std::vector<std::string> options = {}) {
  std::ofstream("run.script", std::ios::binary) << script;
  options.push_back("run.script");
  return run_with(options, program);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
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
  // More keys than the 15 the BIOS buffer takes, so some have to be held back until the program
  // has read others; 40 and the q make 41.
  std::string text(40, 'x');
  EXPECT_EQ(run("type " + text + "\nkey q\n", read_keys_until_q), 0);
  EXPECT_EQ(keys_read.size(), 41u);
}

TEST(Headless, EndStopsTheRunWithStatusZeroAndReportsTheMode) {
  testing::internal::CaptureStderr();
  // The program is waiting for a second key when end comes, so its closing switch to mode 3 does
  // not happen.
  EXPECT_EQ(run("key a\nwait 10ms\nend\n", read_keys_until_q), 0);
  EXPECT_EQ(keys_read, (std::vector<int>{'a'}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("video mode: 19"), std::string::npos);
}

TEST(Headless, ScriptRunningOutEndsWithStatusThree) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("key a\n", read_keys_until_q), 3);   // waiting for a key
  EXPECT_EQ(run("key a\n", poll_forever), 3);        // polling: after the grace second
  // The PC of the last run can still be looked at after it; its clock shows that the grace time
  // was granted.
  EXPECT_GE(pc::machine().clock.now_ns(), session::HeadlessFront::kGraceNs);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script ran out"), std::string::npos);
}

TEST(Headless, BadScriptOrCommandLineIsStatusTwo) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("leap\n", read_keys_until_q), 2);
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

// A bad command line or script says what is wrong and ends with status 2,
// before the program runs.
TEST(Headless, BadArgumentsAndScriptsSayWhatIsWrong) {
  namespace fs = std::filesystem;
  fs::create_directories("a-directory");
  // Must still hold these bytes at the end. A C call given the name victim\0tail.png would stop at
  // the zero byte and open this file.
  std::ofstream("victim", std::ios::binary) << "precious";
  using namespace std::string_literals;
  // The s suffix makes a std::string of the full length; as a plain literal the text would end at
  // the zero byte.
  std::ofstream("nul.script", std::ios::binary) << "wait 10ms\nsnap victim\0tail\nend\n"s;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--time", "abc", "run.script"},
       "--time abc: not a whole number from -9223372036854775808 to 9223372036854775807"},
      {{"--time=9223372036854775808", "run.script"}, "not a whole number from"},
      {{"--time", "1e3", "run.script"}, "not a whole number from"},
      {{"--snap-dir=", "run.script"}, "--snap-dir : no directory given"},
      {{"a-directory"}, "the script a-directory is a directory"},
      {{"no-such.script"}, "cannot read the script no-such.script"},
      {{"/dev/zero"}, "/dev/zero:1: the script is longer than 16777216 bytes"},
      {{"nul.script"}, "nul.script:2: the snapshot name 'victim\\x00tail' is not a plain file name"},
  };
  std::ofstream("run.script") << "end\n";
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_with(c.args, draw_and_wait), 2) << c.message;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The mode is reported when a run ends, so its absence shows that none began.
    EXPECT_EQ(err.find("video mode"), std::string::npos) << "the program ran: " << c.message;
  }
  EXPECT_EQ(file_bytes("victim"), "precious");
}

// A snapshot that cannot be written ends the run with status 4 and says so;
// one that can goes where --snap-dir says, as a new file.
TEST(Headless, SnapshotsGoToTheSnapshotDirectoryOrEndTheRun) {
  namespace fs = std::filesystem;
  fs::remove_all("snaps");
  fs::create_directories("snaps/in-the-way.png");
  std::ofstream("snaps/victim", std::ios::binary) << "precious";
  // The link's target is relative to its own directory, so it points to snaps/victim. Writing
  // through the link would overwrite that file; replacing the link leaves it alone.
  fs::create_symlink("victim", "snaps/linked.png");
  struct Case {
    std::string name, directory;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"shot", "snaps", 0, ""},
      {"linked", "snaps", 0, ""},
      {"shot", "snaps/missing", 4, "cannot write the snapshot snaps/missing/shot.png: No such"},
      {"in-the-way", "snaps", 4, "cannot write the snapshot snaps/in-the-way.png: Is a directory"},
      {"shot", "/proc", 4, "cannot write the snapshot /proc/shot.png"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("wait 10ms\nsnap " + c.name + "\nend\n", draw_and_wait,
                  {"--snap-dir", c.directory}),
              c.status)
        << c.name << " in " << c.directory;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    if (c.status == 0) {
      EXPECT_EQ(file_bytes(c.directory + "/" + c.name + ".raw").size(), 64000u);
      EXPECT_EQ(file_bytes(c.directory + "/" + c.name + ".png").substr(1, 3), "PNG");
    }
  }
  EXPECT_EQ(file_bytes("snaps/victim"), "precious");
  EXPECT_FALSE(fs::is_symlink("snaps/linked.png"));
  EXPECT_TRUE(fs::is_directory("snaps/in-the-way.png"));
}

// The run ends, however it ends, with every block of the heap given back
// (LeakSanitizer checks the rest in the sanitizer build).
TEST(Headless, TheEndOfARunGivesBackTheHeap) {
  static void* held = nullptr;
  auto hold_and_wait = [] {
    held = pc::dos_malloc(512);
    // The program never frees this block, so one is left even when it returns; ended inside
    // dos_getch, it leaves both.
    pc::dos_malloc(64);
    pc::dos_getch();
    pc::dos_free(held);
  };
  EXPECT_EQ(run("wait 10ms\nend\n", hold_and_wait), 0);  // ended inside the program
  EXPECT_EQ(pc::live_heap_blocks(), 0u);
  EXPECT_EQ(run("key a\n", hold_and_wait), 0);  // the program returned
  EXPECT_EQ(pc::live_heap_blocks(), 0u);
}

struct {
  std::int64_t time = 0;
  int mouse_buttons = -1;
} powered_on;

void look_at_the_pc() {
  powered_on.time = pc::dos_time();
  powered_on.mouse_buttons = pc::int33({0x00}).bx;  // 0: no driver
}

TEST(Headless, TheScriptsPowerOnLinesSetTheClockAndTheMouseAndTimeWins) {
  struct Case {
    const char* script;
    std::vector<std::string> options;
    std::int64_t time;
    int mouse_buttons;
  };
  // The first time is the default, given by neither script nor option. In the third case the
  // option's 5 wins over the script's 1700000000. 4102444800 is above 2147483647, the most a
  // signed 32-bit count of seconds holds, and -86400 is a day before 1970.
  for (const Case& c : {Case{"", {}, 770'558'400, 3},
                        Case{"time 1700000000\n", {}, 1'700'000'000, 3},
                        Case{"time 1700000000\nmouse none\n", {"--time", "5"}, 5, 0},
                        Case{"", {"--no-mouse"}, 770'558'400, 0},
                        // Past 2038, and before 1970: whatever the host's clock says.
                        Case{"time 4102444800\n", {}, 4'102'444'800, 3},
                        Case{"", {"--time", "9223372036854775807"},
                             std::numeric_limits<std::int64_t>::max(), 3},
                        Case{"time 5\n", {"--time=-86400"}, -86'400, 3}}) {
    // look_at_the_pc reads no key and returns, so even an empty script ends with 0 and not 3.
    EXPECT_EQ(run(c.script, look_at_the_pc, c.options), 0) << c.script;
    EXPECT_EQ(powered_on.time, c.time) << c.script;
    EXPECT_EQ(powered_on.mouse_buttons, c.mouse_buttons) << c.script;
  }
}

// The clock moves on at a `jump` at once; the waits after it count from
// where it landed.
std::vector<std::uint64_t> clock_at_keys;

void note_the_clock_at_each_key() {
  // run_with does not clear this one.
  clock_at_keys.clear();
  while (pc::dos_getch() != 'q') clock_at_keys.push_back(pc::machine().clock.now_ns());
}

TEST(Headless, AJumpMovesTheClockAndLaterWaitsCountFromThere) {
  // 10 ms and the 1 s jump put key a at 1.010 s; 1500 us more put key b at 1.0115 s. The upper
  // bounds allow 0.1 ms for the program to read each key.
  EXPECT_EQ(run("wait 10ms\njump 1s\nkey a\nwait 1500us\nkey b\nkey q\n",
                note_the_clock_at_each_key), 0);
  ASSERT_EQ(clock_at_keys.size(), 2u);
  EXPECT_GE(clock_at_keys[0], 1'010'000'000u);
  EXPECT_LT(clock_at_keys[0], 1'010'100'000u);
  EXPECT_GE(clock_at_keys[1], 1'011'500'000u);
  EXPECT_LT(clock_at_keys[1], 1'011'600'000u);
}

TEST(Headless, NoDisplayMakesMode19Fail) {
  testing::internal::CaptureStderr();
  // Without a display the switch to mode 19 is refused and mode 3 stays; the program carries on
  // until end stops it in dos_getch.
  EXPECT_EQ(run("end\n", draw_and_wait, {"--no-display"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("video mode: 3"), std::string::npos);
}

}  // namespace

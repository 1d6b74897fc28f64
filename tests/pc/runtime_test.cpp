#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/dos.hpp"
#include "pc/dos_file.hpp"
#include "pc/machine.hpp"
#include "support/test_pc.hpp"

namespace {

std::string host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_host_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class Runtime : public ::testing::Test {
 protected:
  void SetUp() override { zb_test::power_on_pc(); }
};

TEST_F(Runtime, RandIsTheSame15BitSequenceOnEveryHost) {
  // The first values from seed 1.
  for (int expected : {16838, 5758, 10113, 17515}) EXPECT_EQ(pc::dos_rand(), expected);
  pc::dos_srand(1);
  EXPECT_EQ(pc::dos_rand(), 16838);
  pc::dos_srand(12345);
  for (int i = 0; i < 1000; ++i) {
    int r = pc::dos_rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, pc::kRandMax);
  }
}

TEST_F(Runtime, TimeFollowsTheEmulatedClock) {
  auto start = pc::dos_time();
  EXPECT_EQ(start, pc::machine().epoch_at_power_on);
  pc::machine().clock.jump_to(pc::machine().clock.now_ns() + 3'000'000'000);
  EXPECT_EQ(pc::dos_time(), start + 3);
}

TEST_F(Runtime, TextModeWritesCrLfAndReadsCrLfLfOrCr) {
  pc::DosFile* f = pc::dos_fopen("lines.txt", "w");
  ASSERT_NE(f, nullptr);
  pc::dos_fputs("one\ntwo\n", f);
  pc::dos_fclose(f);
  EXPECT_EQ(host_file("lines.txt"), "one\r\ntwo\r\n");

  write_host_file("mixed.txt", "a\r\nb\nc\r\r\nd\x1Aignored");
  f = pc::dos_fopen("mixed.txt", "r");
  char line[20];
  EXPECT_STREQ(pc::dos_fgets(line, sizeof line, f), "a\n");
  EXPECT_STREQ(pc::dos_fgets(line, sizeof line, f), "b\n");
  EXPECT_STREQ(pc::dos_fgets(line, sizeof line, f), "c\n");  // a lone CR ends a line too,
  EXPECT_STREQ(pc::dos_fgets(line, sizeof line, f), "\n");   // and CR LF after it another
  EXPECT_STREQ(pc::dos_fgets(line, sizeof line, f), "d");    // Ctrl-Z ends the file
  EXPECT_TRUE(pc::dos_feof(f));
  EXPECT_EQ(pc::dos_fgets(line, sizeof line, f), nullptr);
  pc::dos_fclose(f);
}

TEST_F(Runtime, BinaryModePassesBytesAndEofIsSetByTheReadThatFindsNothing) {
  write_host_file("data.bin", std::string("\r\n\x1A", 3));
  pc::DosFile* f = pc::dos_fopen("data.bin", "rb");
  EXPECT_EQ(pc::dos_fgetc(f), '\r');
  EXPECT_EQ(pc::dos_fgetc(f), '\n');
  EXPECT_EQ(pc::dos_fgetc(f), 0x1A);
  EXPECT_FALSE(pc::dos_feof(f));
  EXPECT_EQ(pc::dos_fgetc(f), pc::kEof);
  EXPECT_TRUE(pc::dos_feof(f));
  pc::dos_fclose(f);
}

TEST_F(Runtime, FgetsStopsAtTheLimit) {
  write_host_file("long.txt", "abcdefgh\n");
  pc::DosFile* f = pc::dos_fopen("long.txt", "r");
  char part[4];
  EXPECT_STREQ(pc::dos_fgets(part, sizeof part, f), "abc");
  EXPECT_STREQ(pc::dos_fgets(part, sizeof part, f), "def");
  pc::dos_fclose(f);
}

TEST_F(Runtime, FilesAreFoundWithoutRegardToCase) {
  write_host_file("HsCr.DaT", "x\n");
  pc::DosFile* f = pc::dos_fopen("HSCR.DAT", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(pc::dos_fgetc(f), 'x');
  pc::dos_fclose(f);
  // Writing goes to the file that is there, not to a second one.
  f = pc::dos_fopen("hscr.dat", "w");
  pc::dos_fputs("y\n", f);
  pc::dos_fclose(f);
  EXPECT_EQ(host_file("HsCr.DaT"), "y\r\n");
  EXPECT_EQ(pc::dos_fopen("missing.pic", "rb"), nullptr);
}

// The current directory is a save directory laid over a data directory:
// reads look in the save directory first, every write goes there.
TEST(DosDirectories, SaveDirectoryLiesOverTheDataDirectory) {
  std::filesystem::create_directories("overlay/data");
  std::filesystem::create_directories("overlay/save");
  write_host_file("overlay/data/backg2.pic", "data");
  write_host_file("overlay/data/BLANK.PIC", "blank");
  write_host_file("overlay/save/BACKG2.PIC", "save");
  pc::HeadlessFront front(pc::Script{});
  pc::PowerOnSettings settings;
  settings.directories = {"overlay/data", "overlay/save"};
  pc::power_on(front, settings);

  auto read_all = [](const char* name) {
    std::string text;
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return std::string("(none)");
    for (int c; (c = pc::dos_fgetc(f)) != pc::kEof;) text += char(c);
    pc::dos_fclose(f);
    return text;
  };
  EXPECT_EQ(read_all("backg2.pic"), "save");
  EXPECT_EQ(read_all("blank.pic"), "blank");
  EXPECT_EQ(read_all("HSCR.DAT"), "(none)");

  pc::DosFile* f = pc::dos_fopen("blank.pic", "wb");
  ASSERT_NE(f, nullptr);
  pc::dos_fputs("new", f);
  pc::dos_fclose(f);
  EXPECT_EQ(host_file("overlay/save/blank.pic"), "new");
  EXPECT_EQ(host_file("overlay/data/BLANK.PIC"), "blank");
  EXPECT_EQ(read_all("BLANK.PIC"), "new");
  EXPECT_EQ(pc::dos_rename("blank.pic", "moved.pic"), 0);
  EXPECT_TRUE(std::filesystem::exists("overlay/save/moved.pic"));
  EXPECT_EQ(pc::dos_remove("BACKG2.PIC"), 0);
  EXPECT_EQ(read_all("backg2.pic"), "data");
  EXPECT_NE(pc::dos_remove("backg2.pic"), 0);  // the data directory is never changed
  std::filesystem::remove_all("overlay");
}

// The run can end at any call that takes time, file calls among them: one
// that ends as a file is closed leaves no file open.
TEST(DosFiles, ARunEndedAtAFileCloseLeavesNoFileOpen) {
  auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
  };
  write_host_file("closed.txt", "x");
  zb_test::power_on_pc("wait 1ms\nend\n");
  const auto before = open_descriptors();
  pc::DosFile* f = pc::dos_fopen("closed.txt", "r");  // 0.2 ms
  ASSERT_NE(f, nullptr);
  pc::charge(600'000);
  EXPECT_THROW(pc::dos_fclose(f), pc::RunEnded);  // reaches 1 ms
  EXPECT_EQ(open_descriptors(), before);
}

TEST_F(Runtime, AllocationCanBeMadeToFail) {
  pc::fail_allocation_after(1);
  void* first = pc::dos_malloc(10);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(pc::dos_malloc(10), nullptr);
  void* third = pc::dos_malloc(10);  // the fault strikes once
  EXPECT_NE(third, nullptr);
  pc::dos_free(first);
  pc::dos_free(third);
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/dos.hpp"
#include "pc/dos_file.hpp"
#include "pc/host_file.hpp"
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
  session::HeadlessFront front(session::Script{});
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

// A front that counts the machine's calls and keeps the save lock's state.
class WatchingFront : public pc::Front {
 public:
  bool open_display() override { return true; }
  void close_display() override {}
  void wait_for_input() override {}
  std::uint64_t sync(std::uint64_t now_ns) override {
    ++syncs;
    return now_ns + 1;  // called at every service
  }
  void refresh_saved_files() override { ++refreshes; }
  bool lock_saved_files() override { return locked = true; }
  void unlock_saved_files() override { locked = false; }
  int syncs = 0, refreshes = 0;
  bool locked = false;
};

// A lock holds off every other open of the file, within the process too,
// until it is let go or the file closed; the waiting side gives up after
// its patience.
TEST(HostFileLocks, AnotherOpenWaitsItsPatienceThenHasIt) {
  write_host_file("held.lck", "");
  const int first = ::open("held.lck", O_RDONLY | O_CLOEXEC);
  const int second = ::open("held.lck", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  using namespace std::chrono;
  ASSERT_EQ(pc::lock_file(first, milliseconds(0)), pc::FileLock::kHeld);
  const auto start = steady_clock::now();
  EXPECT_EQ(pc::lock_file(second, milliseconds(30)), pc::FileLock::kBusy);
  EXPECT_GE(steady_clock::now() - start, milliseconds(30));
  pc::unlock_file(first);
  EXPECT_EQ(pc::lock_file(second, milliseconds(0)), pc::FileLock::kHeld);
  ::close(second);  // closing lets it go too
  EXPECT_EQ(pc::lock_file(first, milliseconds(0)), pc::FileLock::kHeld);
  ::close(first);
}

// While the program holds a lock the machine calls no front: no input, no
// pause, no end of the run can come between the lock and its release. The
// front's own lock is held just as long; a save is brought up to date by
// the front before it is read.
TEST(DosLocks, TheFrontIsNotCalledWhileALockIsHeld) {
  WatchingFront front;
  pc::PowerOnSettings settings;
  settings.data_files = {"6x6.blf"};
  pc::power_on(front, settings);
  pc::DosFile* guard = pc::dos_fopen("HSCR.LCK", "a");
  ASSERT_NE(guard, nullptr);
  const int before = front.syncs;
  ASSERT_EQ(pc::dos_lock(guard, 0, 1), 0);
  EXPECT_TRUE(front.locked);
  EXPECT_EQ(pc::dos_lock(guard, 0, 1), -1);  // held already
  EXPECT_EQ(front.refreshes, 0);
  for (int n = 0; n < 20; ++n) pc::dos_fclose(pc::dos_fopen("HSCR.DAT", "r"));
  EXPECT_EQ(front.refreshes, 20);
  EXPECT_EQ(front.syncs, before);
  EXPECT_EQ(pc::machine().locks_held, 1);
  ASSERT_EQ(pc::dos_unlock(guard, 0, 1), 0);
  EXPECT_FALSE(front.locked);
  EXPECT_EQ(pc::dos_unlock(guard, 0, 1), -1);  // not held
  pc::dos_fclose(guard);
  EXPECT_GT(front.syncs, before);  // the machine caught up
  EXPECT_EQ(pc::machine().locks_held, 0);

  // Closing a locked file lets everything go.
  guard = pc::dos_fopen("HSCR.LCK", "a");
  ASSERT_EQ(pc::dos_lock(guard, 0, 1), 0);
  pc::dos_fclose(guard);
  EXPECT_FALSE(front.locked);
  EXPECT_EQ(pc::machine().locks_held, 0);
  const int fd = ::open("HSCR.LCK", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(pc::lock_file(fd, std::chrono::milliseconds(0)), pc::FileLock::kHeld);
  ::close(fd);
}

// --- the host's directories ---------------------------------------------------

namespace fs = std::filesystem;

// A fresh directory for each test, below the scratch directory.
class HostDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::current_path() / "made" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(HostDirectories, MakeDirectoryCreatesTheMissingPartsForTheUserAlone) {
  const std::string deep = path("a/b/c");
  EXPECT_EQ(pc::make_directory(deep), "");
  EXPECT_TRUE(fs::is_directory(deep));
  struct stat st{};
  ASSERT_EQ(stat(deep.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(pc::make_directory(deep), "");  // already there
  std::ofstream(root_ / "file") << "x";
  EXPECT_NE(pc::make_directory(path("file")), "");
  EXPECT_NE(pc::make_directory(path("file/below")), "");
}

// "a/../newdir" with the link a: made where the kernel, and so every open
// of a file in it, takes it (beside the link's target), as mkdir -p does.
TEST_F(HostDirectories, MakeDirectoryFollowsTheKernelThroughALinkAndDotDot) {
  fs::create_directories(root_ / "real/inner");
  fs::create_directory_symlink(root_ / "real/inner", root_ / "a");
  const std::string through = path("a/../newdir");
  EXPECT_EQ(pc::make_directory(through), "");
  EXPECT_TRUE(fs::is_directory(root_ / "real/newdir"));
  EXPECT_FALSE(fs::exists(root_ / "newdir"));
  std::ofstream(through + "/HSCR.DAT") << "x";
  EXPECT_TRUE(fs::exists(root_ / "real/newdir/HSCR.DAT"));
}

}  // namespace

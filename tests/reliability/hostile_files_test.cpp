// HSCR.DAT, HSCR.NEW and HSCR.LCK as something other than a table (or a
// lock): FIFOs, devices,
// directories, links, endless and huge files, lone CR line ends. Nothing
// may wait on them, read them without bound, write through a link or
// replace anything but a regular file. Each case runs in a child process
// under an alarm, so that a regression fails the test instead of hanging it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/front.hpp"
#include "reliability_support.hpp"
#include "scores/high_score_check.hpp"
#include "scores/high_score_file.hpp"
#include "scores/high_score_screen.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

// Every fsync of this executable passes through here, so that the test can
// see which files and directories were put on the disk.
namespace {
std::vector<std::pair<bool, ino_t>> synced;  // (a directory, its inode)
}
extern "C" int fsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) synced.emplace_back(S_ISDIR(st.st_mode), st.st_ino);
  return int(::syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;
using zb_test::read_bytes;
using zb_test::table_bytes;
using zb_test::write_bytes;

// Bytes this process has read so far, or 0 where the kernel does not say.
unsigned long long bytes_read() {
  const std::string io = read_bytes("/proc/self/io");
  const auto at = io.find("rchar: ");
  return at == std::string::npos ? 0 : std::stoull(io.substr(at + 7));
}

// What a child run did: 0 done, 3 the script ran out, 4 it read too much;
// -1 when it did not finish (killed by the alarm, or crashed).
struct ChildRun {
  int status;
  std::string err;
};

// In a child process: the high-score screen from the menu, then the check
// after a game of 5000 points with the name "Winner"; at most 1 MiB read
// from files, at most 10 seconds.
ChildRun view_and_win() {
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    FILE* err = std::freopen("child.err", "w", stderr);
    if (err == nullptr) _exit(5);
    alarm(10);
    const unsigned long long before = bytes_read();
    zb_test::power_on_in_mode19(
        "wait 100ms\nkey Space\nwait 100ms\ntype Winner\nkey Enter\nwait 3ticks\nkey Space\n");
    zelbrock::score = 5000;
    try {
      zelbrock::show_high_scores();
      zelbrock::test_high_scores();
    } catch (const pc::RunEnded&) {
      _exit(3);
    }
    std::fflush(stderr);
    _exit(bytes_read() - before > (1u << 20) ? 4 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes("child.err")};
}

const std::string kOldTable = table_bytes({{"Ann", 42}, {"Bob", 7}});
const std::string kNewTable = table_bytes({{"Winner", 5000}, {"Ann", 42}, {"Bob", 7}});
const std::string kOnlyWinner = table_bytes({{"Winner", 5000}});

struct Case {
  const char* what;
  std::function<void()> set_up;
  std::function<void(const ChildRun&)> check;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

void said(const ChildRun& run, const char* text) {
  EXPECT_NE(run.err.find(text), std::string::npos) << "stderr: " << run.err;
}

const Case kCases[] = {
    {"HSCR.DAT is a FIFO: an empty table, and the FIFO stays",
     [] { ASSERT_EQ(mkfifo("HSCR.DAT", 0644), 0); },
     [](const ChildRun& run) {
       EXPECT_TRUE(fs::is_fifo("HSCR.DAT"));
       said(run, "HSCR.DAT is a FIFO, not a regular file");
     }},
    {"HSCR.DAT is a link to /dev/zero: an empty table, and the link stays",
     [] { fs::create_symlink("/dev/zero", "HSCR.DAT"); },
     [](const ChildRun& run) {
       EXPECT_TRUE(fs::is_symlink("HSCR.DAT"));
       said(run, "HSCR.DAT is a character device");
     }},
    {"HSCR.DAT is a directory: an empty table, and the directory stays",
     [] { fs::create_directories("HSCR.DAT/keep"); },
     [](const ChildRun& run) {
       EXPECT_TRUE(fs::exists("HSCR.DAT/keep"));
       said(run, "cannot read HSCR.DAT: Is a directory");
     }},
    {"HSCR.DAT is a 2 GiB sparse file: read no further than its first line",
     [] {
       write_bytes("HSCR.DAT", "");
       fs::resize_file("HSCR.DAT", 2ull << 30);
     },
     [](const ChildRun&) { EXPECT_EQ(read_bytes("HSCR.DAT"), kOnlyWinner); }},
    {"HSCR.DAT has lone CR line ends: every old entry is kept",
     [] { write_bytes("HSCR.DAT", "Ann\r42\rBob\r7\r"); },
     [](const ChildRun&) { EXPECT_EQ(read_bytes("HSCR.DAT"), kNewTable); }},
    {"HSCR.NEW is a link to a file elsewhere: the link is not followed",
     [] {
       write_bytes("HSCR.DAT", kOldTable);
       write_bytes("victim", "precious");
       fs::create_symlink("victim", "HSCR.NEW");
     },
     [](const ChildRun&) {
       EXPECT_EQ(read_bytes("victim"), "precious");
       EXPECT_FALSE(fs::is_symlink("HSCR.DAT"));
       EXPECT_EQ(read_bytes("HSCR.DAT"), kNewTable);
       EXPECT_FALSE(fs::exists(fs::symlink_status("HSCR.NEW")));
     }},
    {"HSCR.LCK is a link to a file elsewhere: not followed, the table not replaced, and said",
     [] {
       write_bytes("HSCR.DAT", kOldTable);
       write_bytes("victim", "precious");
       fs::create_symlink("victim", "HSCR.LCK");
     },
     [](const ChildRun& run) {
       EXPECT_EQ(read_bytes("victim"), "precious");
       EXPECT_TRUE(fs::is_symlink("HSCR.LCK"));
       EXPECT_EQ(read_bytes("HSCR.DAT"), kOldTable);
       said(run, "HSCR.LCK");
       said(run, "Too many levels of symbolic links");
     }},
    {"HSCR.LCK is a FIFO: nothing waits on it, the table is not replaced, and the FIFO stays",
     [] {
       write_bytes("HSCR.DAT", kOldTable);
       ASSERT_EQ(mkfifo("HSCR.LCK", 0644), 0);
     },
     [](const ChildRun& run) {
       EXPECT_TRUE(fs::is_fifo("HSCR.LCK"));
       EXPECT_EQ(read_bytes("HSCR.DAT"), kOldTable);
       said(run, "HSCR.LCK is a FIFO");
     }},
    {"HSCR.NEW is a FIFO: the table is not replaced, and the FIFO stays",
     [] {
       write_bytes("HSCR.DAT", kOldTable);
       ASSERT_EQ(mkfifo("HSCR.NEW", 0644), 0);
     },
     [](const ChildRun& run) {
       EXPECT_EQ(read_bytes("HSCR.DAT"), kOldTable);
       EXPECT_TRUE(fs::is_fifo("HSCR.NEW"));
       said(run, "HSCR.NEW is a FIFO");
     }},
};

class HostileFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostileFileTest, NeitherWaitsNorReadsWithoutBoundNorWritesThroughIt) {
  const Case& c = GetParam();
  zb_test::InDirectory dir("hostile-files");
  c.set_up();
  const ChildRun run = view_and_win();
  EXPECT_EQ(run.status, 0) << c.what << (run.status == -1 ? ": did not finish" : "")
                           << (run.status == 4 ? ": read more than 1 MiB" : "");
  // No special file is replaced, and no HSCR.NEW stays unless it was there.
  if (!fs::is_fifo(fs::symlink_status("HSCR.NEW"))) {
    EXPECT_FALSE(fs::exists(fs::symlink_status("HSCR.NEW")));
  }
  c.check(run);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "case_" + std::to_string(info.index);
                         });

// A power loss right after a game keeps the new table: the new file is put
// on the disk before the rename, and the directory that holds the new name
// after it.
TEST(TableWrite, PutsTheFileAndThenItsDirectoryOnTheDisk) {
  zb_test::InDirectory dir("synced-write");
  zb_test::power_on_pc();
  zelbrock::highscoretabletype table{};
  table.numscores = 1;
  std::strcpy(table.pname[0], "Ann");
  table.highscore[0] = 42;
  synced.clear();
  ASSERT_EQ(zelbrock::write_high_score_table(table), 1);
  struct stat file {}, directory {};
  ASSERT_EQ(stat("HSCR.DAT", &file), 0);
  ASSERT_EQ(stat(".", &directory), 0);
  const std::vector<std::pair<bool, ino_t>> expected = {{false, file.st_ino},
                                                        {true, directory.st_ino}};
  EXPECT_EQ(synced, expected);
}

}  // namespace

// Two copies of the game on one save directory, tried the ways they used to
// lose entries: pairs of zelbrock-headless runs entering the table at the
// same moment; a writer stopped in the middle of its write while another
// waits, then killed; a copy that holds its name prompt while another stores
// its score; a lock kept too long. No entry that a copy stored may be lost,
// and HSCR.DAT is always a whole table.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pc/bios.hpp"
#include "pc/front.hpp"
#include "session/headless.hpp"
#include "reliability_support.hpp"
#include "scores/high_score_check.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

// A child that sets this stops itself (SIGSTOP) when it puts HSCR.NEW on the
// disk: it has created and written its new table and not yet renamed it.
namespace {
bool stop_in_table_write = false;

bool is_new_table(int fd) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  const std::string target(path, std::size_t(n));
  return target.size() >= 9 && target.compare(target.size() - 9, 9, "/HSCR.NEW") == 0;
}
}  // namespace

extern "C" int fsync(int fd) {
  if (stop_in_table_write && is_new_table(fd)) raise(SIGSTOP);
  return int(::syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;
using zb_test::Entries;
using zb_test::read_bytes;
using zb_test::table_bytes;
using zb_test::write_bytes;

const Entries kOld = {{"Ann", 9000}, {"Bob", 7000}, {"Cid", 5000}};

// A game ended at once with Esc (0 points, which a table with room takes),
// `name` typed at the prompt, then the high-score screen and Exit.
std::string game_script(const std::string& name) {
  return "wait 500ms\nkey Enter\nwait 2s\nkey Esc\nwait 500ms\ntype " + name +
         "\nkey Enter\nwait 1s\nkey Space\nwait 500ms\nkey Up\nkey Enter\n";
}

// Starts zelbrock-headless on `script` with the save directory `save`; its
// standard error goes to `err`.
pid_t start_headless(const fs::path& save, const fs::path& script, const fs::path& err) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string exe = ZELBROCK_HEADLESS_EXE, save_dir = save.string(), file = script.string();
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>("--save-dir"),
                             const_cast<char*>(save_dir.c_str()),
                             const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int exit_status(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SharedTable, PairsOfRunsEnteringAtOnceLoseNoEntry) {
  zb_test::InDirectory dir("pairs");
  write_bytes("alpha.txt", game_script("Alpha"));
  write_bytes("bravo.txt", game_script("Bravo"));
  const fs::path save = fs::current_path() / "save";
  // Equal scores stand in the order they were stored.
  const std::string alpha_first = table_bytes({kOld[0], kOld[1], kOld[2], {"Alpha", 0}, {"Bravo", 0}});
  const std::string bravo_first = table_bytes({kOld[0], kOld[1], kOld[2], {"Bravo", 0}, {"Alpha", 0}});
  int losses = 0, failed_runs = 0, alpha_won = 0;
  constexpr int kPairs = 200;
  for (int pair = 0; pair < kPairs; ++pair) {
    fs::remove_all(save);
    fs::create_directories(save);
    write_bytes(save / "HSCR.DAT", table_bytes(kOld));
    const pid_t a = start_headless(save, "alpha.txt", "alpha.err");
    const pid_t b = start_headless(save, "bravo.txt", "bravo.err");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    failed_runs += (exit_status(a) != 0) + (exit_status(b) != 0);
    const std::string table = read_bytes(save / "HSCR.DAT");
    losses += table != alpha_first && table != bravo_first;
    alpha_won += table == alpha_first;
  }
  EXPECT_EQ(losses, 0) << "of " << kPairs << " pairs";
  EXPECT_EQ(failed_runs, 0) << "last errors: " << read_bytes("alpha.err") << read_bytes("bravo.err");
  RecordProperty("pairs_where_Alpha_stored_first", alpha_won);
}

// The whole high-score check in a child process, with `score` and `name`;
// with `stop`, the child stops itself in the middle of its table write.
pid_t start_check(const std::string& name, uint32_t score, bool stop) {
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    stop_in_table_write = stop;
    zb_test::power_on_in_mode19("wait 100ms\ntype " + name + "\nkey Enter\nwait 3ticks\nkey Space\n");
    zelbrock::score = score;
    try {
      zelbrock::test_high_scores();
    } catch (const pc::RunEnded&) {
      _exit(3);
    }
    _exit(0);
  }
  return child;
}

bool stopped(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

TEST(SharedTable, AWriterStoppedMidWriteHoldsTheOtherOffAndAKilledOneLeavesTheTableWhole) {
  zb_test::InDirectory dir("stopped-writer");
  int bad_tables = 0;
  for (int round = 0; round < 10; ++round) {
    write_bytes("HSCR.DAT", table_bytes(kOld));
    fs::remove_all("HSCR.NEW");
    // A stops with its new table written and not yet renamed; B, started
    // then, must wait for A instead of writing over A's new table.
    const pid_t a = start_check("Alpha", 8000, true);
    ASSERT_TRUE(stopped(a));
    ASSERT_TRUE(fs::exists("HSCR.NEW"));
    const pid_t b = start_check("Bravo", 6000, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int b_status = 0;
    const bool b_waits = waitpid(b, &b_status, WNOHANG | WUNTRACED) == 0;
    EXPECT_TRUE(b_waits) << "round " << round << ": B did not wait for A";
    kill(a, SIGCONT);
    EXPECT_EQ(exit_status(a), 0);
    // B goes on once A is done, and is killed where A stopped.
    if (b_waits) {
      EXPECT_TRUE(stopped(b));
    }
    if (b_waits || WIFSTOPPED(b_status)) {
      kill(b, SIGKILL);
      waitpid(b, nullptr, 0);
    }
    const Entries with_alpha = {kOld[0], {"Alpha", 8000}, kOld[1], kOld[2]};
    bad_tables += read_bytes("HSCR.DAT") != table_bytes(with_alpha);
    // What B left is no obstacle to the next copy, and costs it nothing.
    const pid_t c = start_check("Cid2", 100, false);
    EXPECT_EQ(exit_status(c), 0);
    const Entries with_both = {kOld[0], {"Alpha", 8000}, kOld[1], kOld[2], {"Cid2", 100}};
    bad_tables += read_bytes("HSCR.DAT") != table_bytes(with_both);
    EXPECT_FALSE(fs::exists("HSCR.NEW"));
  }
  EXPECT_EQ(bad_tables, 0);
}

// The headless front, held in real time once the program waits at the name
// prompt, as a player in a window keeps it: it says so on `ready` and goes
// on when a byte comes on `go`.
class HeldAtThePrompt : public session::HeadlessFront {
 public:
  HeldAtThePrompt(session::Script script, int ready, int go)
      : HeadlessFront(std::move(script)), ready_(ready), go_(go) {}
  std::uint64_t sync(std::uint64_t now_ns) override {
    if (!released_ && now_ns >= 50'000'000) {  // the table has been read: the prompt
      released_ = true;
      char byte = 1;
      if (write(ready_, &byte, 1) != 1 || read(go_, &byte, 1) != 1) _exit(4);
    }
    return HeadlessFront::sync(now_ns);
  }

 private:
  int ready_, go_;
  bool released_ = false;
};

TEST(SharedTable, AScoreStoredWhileAnotherCopyHoldsItsNamePromptStays) {
  zb_test::InDirectory dir("held-prompt");
  write_bytes("bravo.txt", game_script("Bravo"));
  int losses = 0;
  for (int round = 0; round < 5; ++round) {
    write_bytes("HSCR.DAT", table_bytes(kOld));
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(stderr);
    const pid_t held = fork();
    if (held == 0) {
      auto parsed =
          session::parse_script("wait 100ms\ntype Alpha\nkey Enter\nwait 3ticks\nkey Space\n");
      HeldAtThePrompt front(std::get<session::Script>(std::move(parsed)), ready[1], go[0]);
      pc::power_on(front);
      pc::int10_set_mode(19);
      zelbrock::score = 8000;
      try {
        zelbrock::test_high_scores();
      } catch (const pc::RunEnded&) {
        _exit(3);
      }
      _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Meanwhile another copy plays a whole game and stores its entry.
    const pid_t other = start_headless(fs::current_path(), "bravo.txt", "bravo.err");
    EXPECT_EQ(exit_status(other), 0) << read_bytes("bravo.err");
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    EXPECT_EQ(exit_status(held), 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    losses += read_bytes("HSCR.DAT") !=
              table_bytes({kOld[0], {"Alpha", 8000}, kOld[1], kOld[2], {"Bravo", 0}});
  }
  EXPECT_EQ(losses, 0);
}

// A save that cannot be written is said, naming the table, and ends the
// headless run with a status of its own; the table stays as it was.
TEST(SharedTable, ALostSaveNamesTheTableAndEndsTheRunWithStatus5) {
  zb_test::InDirectory dir("lost-save");
  write_bytes("alpha.txt", game_script("Alpha"));
  const fs::path save = fs::current_path() / "save";
  struct Case {
    const char* what;
    std::string why;  // after "cannot write SAVE/HSCR.DAT: "
    bool lock_held;   // this process keeps HSCR.LCK locked meanwhile
  };
  const Case cases[] = {
      {"HSCR.DAT is a directory", "Is a directory", false},
      {"another process keeps the lock", "another process kept it locked for more than 5 s", true},
  };
  for (const Case& c : cases) {
    fs::remove_all(save);
    fs::create_directories(save);
    int lock = -1;
    if (c.lock_held) {
      write_bytes(save / "HSCR.DAT", table_bytes(kOld));
      lock = open((save / "HSCR.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_EQ(flock(lock, LOCK_EX), 0);
    } else {
      fs::create_directories(save / "HSCR.DAT/x");
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = exit_status(start_headless(save, "alpha.txt", "alpha.err"));
    const auto took = std::chrono::steady_clock::now() - start;
    if (lock >= 0) close(lock);
    EXPECT_EQ(status, 5) << c.what;
    const std::string err = read_bytes("alpha.err");
    EXPECT_NE(err.find("zelbrock-headless: cannot write " + (save / "HSCR.DAT").string() + ": " +
                       c.why + "\n"),
              std::string::npos)
        << c.what << ": " << err;
    if (c.lock_held) {
      EXPECT_GE(took, std::chrono::seconds(5));
      EXPECT_EQ(read_bytes(save / "HSCR.DAT"), table_bytes(kOld));
    } else {
      EXPECT_TRUE(fs::exists(save / "HSCR.DAT/x"));
    }
  }
}

}  // namespace

// HSCR.DAT under faults: a new table that cannot be written whole, and a
// process killed while it writes, leave the previous table as it was (or,
// once the new one is complete, the new one), byte for byte.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "pc/front.hpp"
#include "reliability_support.hpp"
#include "scores/high_score_check.hpp"
#include "scores/high_score_file.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

namespace {

namespace fs = std::filesystem;
using zb_test::Entries;
using zb_test::read_bytes;
using zb_test::table_bytes;
using zb_test::write_bytes;

// The name prompt gets "Winner", the high-score screen a key.
const char* const kNameAndKey = "wait 500ms\ntype Winner\nkey Enter\nwait 3ticks\nkey Space\n";

Entries ten_entries(unsigned long top) {
  Entries e;
  for (int n = 0; n < 10; ++n) e.push_back({"Old " + std::to_string(n), top - 10ul * n});
  return e;
}

// Runs the whole high-score check with a score of 5000.
void check_a_winning_score() {
  zb_test::power_on_in_mode19(kNameAndKey);
  zelbrock::score = 5000;
  try {
    zelbrock::test_high_scores();
  } catch (const pc::RunEnded& ended) {
    ADD_FAILURE() << "the high-score check did not finish: " << ended.what();
  }
}

struct Fault {
  const char* what;
  std::function<bool()> set_up;  // false: the fault cannot be made here
  std::function<void()> tear_down;
  bool leaves_new_file;          // the fault itself is a thing called HSCR.NEW
};

rlimit saved_limit;

const Fault kFaults[] = {
    {"HSCR.NEW is a directory, so it cannot be opened",
     [] {
       fs::create_directories("HSCR.NEW/inside");
       return true;
     },
     [] { EXPECT_TRUE(fs::exists("HSCR.NEW/inside")); }, true},
    {"the file may grow only to 40 bytes: the write stops part-way",
     [] {
       signal(SIGXFSZ, SIG_IGN);
       getrlimit(RLIMIT_FSIZE, &saved_limit);
       rlimit small = saved_limit;
       small.rlim_cur = 40;
       return setrlimit(RLIMIT_FSIZE, &small) == 0;
     },
     [] { setrlimit(RLIMIT_FSIZE, &saved_limit); }, false},
    {"the directory is read-only (not for root, whom it does not stop)",
     [] {
       if (geteuid() == 0) return false;
       chmod(".", 0555);
       return true;
     },
     [] { chmod(".", 0755); }, false},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

class FailedWriteTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FailedWriteTest, KeepsThePreviousTable) {
  const Fault& fault = GetParam();
  zb_test::InDirectory dir("failed-write");
  const std::string before = table_bytes(ten_entries(4000));  // 5000 enters
  write_bytes("HSCR.DAT", before);
  if (!fault.set_up()) GTEST_SKIP() << "cannot make this fault here: " << fault.what;

  check_a_winning_score();
  fault.tear_down();

  EXPECT_EQ(read_bytes("HSCR.DAT"), before) << fault.what;
  if (!fault.leaves_new_file) {
    EXPECT_FALSE(fs::exists(fs::symlink_status("HSCR.NEW"))) << fault.what;
  }
  // Without the fault the same check does replace the table.
  fs::remove_all("HSCR.NEW");
  check_a_winning_score();
  EXPECT_NE(read_bytes("HSCR.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWriteTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return "fault_" + std::to_string(info.index);
                         });

// --- killed while writing ---------------------------------------------------------------

// Forks a child that runs `work` until it is killed; kills it with SIGKILL
// after `delay` and waits for it. The child says on a pipe when it starts.
void run_and_kill(const std::function<void()>& work, std::chrono::microseconds delay) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    const char go = 1;
    if (write(ready[1], &go, 1) != 1) _exit(2);
    for (;;) work();
  }
  close(ready[1]);
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  close(ready[0]);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
}

zelbrock::highscoretabletype table_of(const Entries& entries) {
  zelbrock::highscoretabletype table{};
  table.numscores = uint16_t(entries.size());
  for (std::size_t n = 0; n < entries.size(); ++n) {
    std::strcpy(table.pname[n], entries[n].first.c_str());
    table.highscore[n] = uint32_t(entries[n].second);
  }
  return table;
}

TEST(KilledWhileWriting, LeavesTheOldOrTheNewTable) {
  zb_test::InDirectory dir("killed-writer");
  const Entries a = ten_entries(9000), b = ten_entries(4000);
  const std::string a_bytes = table_bytes(a), b_bytes = table_bytes(b);
  const auto a_table = table_of(a), b_table = table_of(b);
  std::mt19937 random(20240611);
  int killed_mid_write = 0;
  for (int round = 0; round < 40; ++round) {
    write_bytes("HSCR.DAT", a_bytes);
    // The child replaces the table again and again: B, A, B, ...
    run_and_kill(
        [&] {
          zelbrock::write_high_score_table(b_table);
          zelbrock::write_high_score_table(a_table);
        },
        std::chrono::microseconds(random() % 8000));
    const std::string after = read_bytes("HSCR.DAT");
    EXPECT_TRUE(after == a_bytes || after == b_bytes) << "round " << round << ": " << after;
    killed_mid_write += fs::exists("HSCR.NEW");
  }
  RecordProperty("killed_while_HSCR_NEW_existed", killed_mid_write);

  // A half-written HSCR.NEW left by a kill is no obstacle to the next update.
  write_bytes("HSCR.NEW", "half a ta");
  ASSERT_EQ(zelbrock::write_high_score_table(b_table), 1);
  EXPECT_EQ(read_bytes("HSCR.DAT"), b_bytes);
  EXPECT_FALSE(fs::exists("HSCR.NEW"));
}

// The table after k updates that each put a new best score of 1000 + k
// under the name "K<k>" on top of `start`.
std::string table_after(const Entries& start, int k) {
  Entries e;
  for (int j = k; j >= 1 && e.size() < 10; --j) e.push_back({"K" + std::to_string(j), 1000ul + j});
  for (const auto& entry : start)
    if (e.size() < 10) e.push_back(entry);
  return table_bytes(e);
}

TEST(KilledWhileWriting, DuringTheHighScoreCheck) {
  zb_test::InDirectory dir("killed-check");
  const Entries start = ten_entries(900);
  std::mt19937 random(19940615);
  for (int round = 0; round < 12; ++round) {
    write_bytes("HSCR.DAT", table_bytes(start));
    int k = 0;
    // The child plays the whole check again and again, each time with a new
    // best score and the name typed at the prompt.
    run_and_kill(
        [&] {
          ++k;
          const std::string name = "K" + std::to_string(k);
          zb_test::power_on_in_mode19("wait 100ms\ntype " + name +
                                      "\nkey Enter\nwait 2ticks\nkey Space\n");
          zelbrock::score = uint32_t(1000 + k);
          try {
            zelbrock::test_high_scores();
          } catch (const pc::RunEnded&) {
            _exit(3);
          }
        },
        std::chrono::microseconds(2000 + random() % 60000));
    const std::string after = read_bytes("HSCR.DAT");
    bool known = false;
    int updates = 0;
    for (; updates < 10000 && !known; ++updates) known = after == table_after(start, updates);
    EXPECT_TRUE(known) << "round " << round << ": not a table of the check:\n" << after;
  }
}

}  // namespace

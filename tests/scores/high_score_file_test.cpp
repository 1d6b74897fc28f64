/*
 * Checks how the high-score table is read from HSCR.DAT, ranked in memory and written back by way
 * of HSCR.NEW. Tests put exact bytes into the file, call the functions under test and compare the
 * resulting rows or bytes. The base fixture deletes both files before each test; cases within a
 * test overwrite the same file. The names are fixed, so tests that share a working directory must
 * not run at once.
 */
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "pc/dos.hpp"
#include "scores/high_score_file.hpp"
#include "scores_support.hpp"
#include "support/test_pc.hpp"

using namespace zelbrock;
using zb_test::Entries;
using zb_test::kTenScores;
using zb_test::read_bytes;
using zb_test::table_bytes;
using zb_test::ten_entries;
using zb_test::write_bytes;

namespace {

class HighScoreFileTest : public zb_test::TableFileTest {
 protected:
  static highscoretabletype read_table() {
    highscoretabletype table;
    // The fill makes numscores nonzero, so a count of 0 can only come from the reader.
    std::memset(&table, 0x55, sizeof table);  // no stale zeros to lean on
    read_high_score_table(table);
    return table;
  }

  // Rows from numscores on are skipped, so leftover fill there cannot upset a comparison.
  static Entries entries_of(const highscoretabletype& table) {
    Entries e;
    for (int n = 0; n < table.numscores; ++n)
      e.push_back({table.pname[n], std::to_string(table.highscore[n])});
    return e;
  }

  static highscoretabletype table_of(const Entries& entries) {
    write_bytes("HSCR.DAT", table_bytes(entries));
    return read_table();
  }
};

TEST_F(HighScoreFileTest, MissingOrEmptyFileIsAnEmptyTable) {
  EXPECT_EQ(read_table().numscores, 0);
  write_bytes("HSCR.DAT", "");
  EXPECT_EQ(read_table().numscores, 0);
}

TEST_F(HighScoreFileTest, ReadsCompleteEntriesOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    Entries expected;
  };
  // A score that lacks only its line end still counts; a name with no score line after it is
  // dropped. 4294967295 is the largest 32-bit unsigned value.
  const Case cases[] = {
      {"CR LF lines", "Ann\r\n500\r\nBob\r\n40\r\n", {{"Ann", "500"}, {"Bob", "40"}}},
      {"LF lines", "Ann\n500\nBob\n40\n", {{"Ann", "500"}, {"Bob", "40"}}},
      {"last line without its line end", "Ann\r\n500\r\nBob\r\n40", {{"Ann", "500"}, {"Bob", "40"}}},
      {"last entry without its score line", "Ann\r\n500\r\nBob\r\n", {{"Ann", "500"}}},
      {"empty name", "\r\n7\r\n", {{"", "7"}}},
      {"18 characters", "ABCDEFGHIJKLMNOPQR\r\n1\r\n", {{"ABCDEFGHIJKLMNOPQR", "1"}}},
      {"largest score", "Max\r\n4294967295\r\n", {{"Max", "4294967295"}}},
  };
  for (const Case& c : cases) {
    write_bytes("HSCR.DAT", c.bytes);
    EXPECT_EQ(entries_of(read_table()), c.expected) << c.what;
  }
}

TEST_F(HighScoreFileTest, OverLongLinesAreCutWithoutLosingStep) {
  // A file not written by the game: a 25-character name and a 14-digit
  // score. Each is cut (the score saturates) and the entries after them
  // are read from their own lines.
  write_bytes("HSCR.DAT",
              "ABCDEFGHIJKLMNOPQRSTUVWXY\r\n500\r\nBob\r\n12345678901234\r\nCyd\r\n30\r\n");
  // Unless the rest of the cut name, STUVWXY, is skipped up to its line end, it would be taken for
  // the score and the names and scores after it would swap roles.
  EXPECT_EQ(entries_of(read_table()),
            (Entries{{"ABCDEFGHIJKLMNOPQR", "500"}, {"Bob", "4294967295"}, {"Cyd", "30"}}));
  // 19 characters: one more than fits.
  write_bytes("HSCR.DAT", "ABCDEFGHIJKLMNOPQRS\r\n500\r\nBob\r\n40\r\n");
  EXPECT_EQ(entries_of(read_table()), (Entries{{"ABCDEFGHIJKLMNOPQR", "500"}, {"Bob", "40"}}));
}

TEST_F(HighScoreFileTest, OnlyTheFirstTenEntriesAreRead) {
  Entries twelve = ten_entries(kTenScores);
  twelve.push_back({"X", "50"});
  twelve.push_back({"Y", "40"});
  highscoretabletype table = table_of(twelve);
  EXPECT_EQ(table.numscores, 10);
  EXPECT_STREQ(table.pname[9], "P9");
}

TEST_F(HighScoreFileTest, PlacesScores) {
  struct Case {
    const char* what;
    Entries before;
    uint32_t score;
    int16_t rank;
    Entries after;
  };
  const Entries four = {{"A", "400"}, {"B", "300"}, {"C", "200"}, {"D", "100"}};
  const Entries ten = ten_entries(kTenScores);
  // Builds the expected table from a copy. The new row has an empty name, since place_high_score
  // is given only a score. With 800 at index 3 of the ten, P3 to P8 move down one and P9 drops
  // out.
  auto with = [&](Entries e, std::size_t at, const std::string& score) {
    e.insert(e.begin() + long(at), {"", score});
    if (e.size() > 10) e.pop_back();
    return e;
  };
  // A score ranks below its equals, so 100 finds no place in a full table whose tenth is 100.
  // While there is room, even 0 is placed.
  const Case cases[] = {
      {"full table, score below all", ten, 50, kNoRank, ten},
      {"full table, score equal to the tenth", ten, 100, kNoRank, ten},
      {"full table, equal to the third, above the fourth", ten, 800, 3, with(ten, 3, "800")},
      {"full table, above the first", ten, 5000, 0, with(ten, 0, "5000")},
      {"four entries, below all", four, 50, 4, with(four, 4, "50")},
      {"four entries, between the first and second", four, 350, 1, with(four, 1, "350")},
      {"empty table, score 0", {}, 0, 0, {{"", "0"}}},
      {"largest score", four, 4294967295u, 0, with(four, 0, "4294967295")},
  };
  for (const Case& c : cases) {
    highscoretabletype table = table_of(c.before);
    EXPECT_EQ(place_high_score(table, c.score), c.rank) << c.what;
    EXPECT_EQ(entries_of(table), c.after) << c.what;
  }
}

TEST_F(HighScoreFileTest, WritesTheWholeTableInItsFormat) {
  write_bytes("HSCR.DAT", "old\r\n1\r\nold\r\n1\r\nold\r\n1\r\n");
  highscoretabletype table{};
  table.numscores = 3;
  std::strcpy(table.pname[0], "ABCDEFGHIJKLMNOPQR");
  table.highscore[0] = 4294967295u;
  std::strcpy(table.pname[1], "");
  table.highscore[1] = 100000000;
  std::strcpy(table.pname[2], "Zed");
  table.highscore[2] = 0;
  EXPECT_EQ(write_high_score_table(table), 1);
  EXPECT_EQ(read_bytes("HSCR.DAT"), "ABCDEFGHIJKLMNOPQR\r\n4294967295\r\n\r\n100000000\r\nZed\r\n0\r\n");
  EXPECT_FALSE(std::filesystem::exists("HSCR.NEW"));
  // What was written reads back as it was.
  EXPECT_EQ(entries_of(read_table()),
            (Entries{{"ABCDEFGHIJKLMNOPQR", "4294967295"}, {"", "100000000"}, {"Zed", "0"}}));
}

// An entry goes into the table as the file has it when it is stored, not
// as it was when the game ended; a score the table no longer takes leaves
// the file as it is.
TEST_F(HighScoreFileTest, StoresAnEntryIntoTheTableAsTheFileHasItNow) {
  std::vector<std::pair<std::string, std::string>> ten;
  for (int n = 0; n < 10; ++n) ten.push_back({"P" + std::to_string(n), std::to_string(1000 - 100 * n)});
  write_bytes("HSCR.DAT", table_bytes(ten));
  // 650 falls between P3 with 700 and P4 with 600, so it lands at index 4; P9 with 100 drops out.
  EXPECT_EQ(store_high_score(650, "New"), 1);
  auto after = ten;
  after.insert(after.begin() + 4, {"New", "650"});
  after.pop_back();
  EXPECT_EQ(read_bytes("HSCR.DAT"), table_bytes(after));
  // 200 would have beaten the tenth score of 100 in the first file, so the refusal shows that the
  // table is read afresh for each store.
  EXPECT_EQ(store_high_score(200, "Late"), 0);  // the tenth is 200 now
  EXPECT_EQ(read_bytes("HSCR.DAT"), table_bytes(after));
  EXPECT_FALSE(std::filesystem::exists("HSCR.NEW"));
}

TEST_F(HighScoreFileTest, ReplacesAFileWhoseNameDiffersInCase) {
  write_bytes("hscr.dat", table_bytes({{"old", "5"}}));
  highscoretabletype table = read_table();
  ASSERT_EQ(table.numscores, 1);
  place_high_score(table, 9);
  EXPECT_EQ(write_high_score_table(table), 1);
  EXPECT_EQ(read_bytes("hscr.dat"), table_bytes({{"", "9"}, {"old", "5"}}));
  // Both names may exist only if they mean one file, as where the file system ignores case. Two
  // separate files would mean the write had missed the old one.
  EXPECT_FALSE(std::filesystem::exists("HSCR.DAT") && std::filesystem::exists("hscr.dat") &&
               !std::filesystem::equivalent("HSCR.DAT", "hscr.dat"));
  // SetUp removes only the upper-case names, so this one would otherwise be left for later tests
  // to read.
  std::filesystem::remove("hscr.dat");
}

TEST_F(HighScoreFileTest, AFailedWriteKeepsTheOldTable) {
  const std::string old = table_bytes({{"Ann", "500"}});
  highscoretabletype table = table_of({{"Ann", "500"}});
  place_high_score(table, 900);

  // No room for the new file: every write of it fails.
  write_bytes("HSCR.DAT", old);
  {
    // A write past the file size limit raises SIGXFSZ, which by default kills the process; with
    // the signal ignored, the write returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit none = saved;
    // Only the soft limit drops, so it can be raised again without privileges. At 0 the file can
    // be created but takes no bytes.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    EXPECT_EQ(write_high_score_table(table), 0);
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  EXPECT_EQ(read_bytes("HSCR.DAT"), old);
  // symlink_status looks at the name itself, so a dangling link left there would count too.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("HSCR.NEW")));

  // The new file cannot be made at all: nothing is removed or changed.
  std::filesystem::create_directory("HSCR.NEW");
  // With something inside, the directory cannot be cleared away by a plain remove.
  std::filesystem::create_directory("HSCR.NEW/keep");
  EXPECT_EQ(write_high_score_table(table), 0);
  EXPECT_EQ(read_bytes("HSCR.DAT"), old);
  EXPECT_TRUE(std::filesystem::exists("HSCR.NEW/keep"));
  std::filesystem::remove_all("HSCR.NEW");

  // The rename fails (HSCR.DAT is a directory that is not empty): the new
  // file does not stay behind.
  std::filesystem::remove("HSCR.DAT");
  std::filesystem::create_directories("HSCR.DAT/keep");
  EXPECT_EQ(write_high_score_table(table), 0);
  EXPECT_TRUE(std::filesystem::exists("HSCR.DAT/keep"));
  EXPECT_FALSE(std::filesystem::exists("HSCR.NEW"));
  std::filesystem::remove_all("HSCR.DAT");
}

}  // namespace

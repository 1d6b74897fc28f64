// What a recording carries besides the PC's input: the program and PC that
// made it, the files its save directory started with, the mark of a replay
// taken over; and the scratch directory a viewer runs it from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/version.hpp"
#include "session/provenance.hpp"
#include "session/record.hpp"
#include "session/script.hpp"
#include "session/starting_files.hpp"
#include "support/files.hpp"

namespace {

namespace fs = std::filesystem;

using zb_test::read_bytes;

// Binary mode keeps "\r\n" and control bytes as given on each platform. The stream is a temporary,
// so the file is flushed and closed when the statement ends and can be read back at once.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A parse error is reported with its message and the whole text, and an empty Script comes back so
// that the caller can go on. The check is an EXPECT because ASSERT cannot be used in a function
// that returns a value.
session::Script parsed(const std::string& text) {
  auto result = session::parse_script(text);
  const auto* error = std::get_if<session::ScriptError>(&result);
  EXPECT_EQ(error, nullptr) << (error ? error->message : "") << "\n" << text;
  return error ? session::Script{} : std::get<session::Script>(std::move(result));
}

// Every byte value, and more than a line holds, comes back as written.
TEST(ReplayLines, NotesFilesAndTheContinuedMarkReadBack) {
  std::string table;
  // 7 shares no factor with 256, so the first 256 values of i * 7, cut to a byte, are all
  // different: i = 37 gives 259, which is stored as 3.
  for (int i = 0; i < 300; ++i) table += char(i * 7);
  const std::string text = session::provenance_lines() + session::power_on_lines(42, true) +
                           session::file_lines("HSCR.DAT", table) + session::file_lines("EMPTY", "") +
                           "wait 1s\nkey a\n" +
                           session::script_line(session::step::Continued{"my game.zbs"}) +
                           "\nkey b\n";
  const session::Script script = parsed(text);
  EXPECT_EQ(script.version, pc::program_version());
  EXPECT_EQ(script.costs, session::cost_table());
  ASSERT_EQ(script.files.size(), 2u);
  EXPECT_EQ(script.files[0], (session::CarriedFile{"HSCR.DAT", table}));
  EXPECT_EQ(script.files[1], (session::CarriedFile{"EMPTY", ""}));
  // The wait is no step of its own: it belongs to "key a". That leaves the two keys with the mark
  // between them.
  ASSERT_EQ(script.steps.size(), 3u);
  const auto* mark = std::get_if<session::step::Continued>(&script.steps[1].action);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->from, "my game.zbs");
  // Only the one-second wait counts towards the length; the keys and the mark take no time.
  EXPECT_EQ(session::script_length_ns(script), 1'000'000'000u);
  // The last four lines (wait, key, mark, key) are the script's steps, so taking them off the line
  // count gives the last power-on line.
  EXPECT_EQ(script.power_on_end_line, int(std::count(text.begin(), text.end(), '\n')) - 4);
  // The keyboard's line may end the power-on lines too (a take-over copies
  // what follows them).
  const std::string keyboard_last = session::power_on_lines(42, true) + "key a\n";
  // Here the text is the time line, the typematic line and "key a", so the expected value is 3 - 1
  // = 2.
  EXPECT_EQ(parsed(keyboard_last).power_on_end_line,
            int(std::count(keyboard_last.begin(), keyboard_last.end(), '\n')) - 1);
}

TEST(ReplayLines, BadNotesFilesAndMarksAreNamed) {
  const std::string too_long(session::kMaxNoteLength + 1, 'x');
  std::string too_many;  // a byte more than the scripts may carry
  // The <= lets the loop run once more after the limit is reached, so the sum passes it whether or
  // not the limit is a multiple of the bytes on a line.
  for (std::size_t at = 0; at <= session::kMaxCarriedFileBytes; at += session::kCarriedBytesPerLine)
    too_many += session::file_lines("HSCR.DAT", std::string(session::kCarriedBytesPerLine, 'a'));
  // Notes may appear once and must come before the first step, as must files. A file's bytes are
  // one group of paired hex digits, its name has no slash, and its lines stand together: A, B,
  // then A again is refused. "continued" needs the word "from" and a name within the note length.
  for (const std::string& text :
       {std::string("version\n"), std::string("costs\n"), "version " + too_long + "\n",
        std::string("version a\nversion b\n"), std::string("key a\nversion x\n"),
        std::string("costs a\x01\n"), std::string("file\n"), std::string("file HSCR.DAT 4\n"),
        std::string("file HSCR.DAT zz\n"), std::string("file a/b 41\n"),
        std::string("file HSCR.DAT 41 42\n"), std::string("file A 41\nfile B 42\nfile A 43\n"),
        std::string("key a\nfile A 41\n"), too_many, std::string("continued\n"),
        std::string("continued from\n"), std::string("continued by me\n"),
        "continued from " + too_long + "\n"}) {
    auto result = session::parse_script(text);
    const auto* error = std::get_if<session::ScriptError>(&result);
    // Only the start of the text is shown, since too_many would flood the output.
    ASSERT_NE(error, nullptr) << text.substr(0, 80);
    EXPECT_FALSE(error->message.empty()) << text.substr(0, 80);
  }
}

TEST(ReplayLines, AReplayOfAnotherProgramOrPcSaysSo) {
  const std::string here = session::provenance_lines();
  struct Case {
    std::string lines;
    std::vector<std::string> said;  // empty: nothing to say
  } cases[] = {
      {"", {}},
      {here, {}},
      {"version Zelbrock 0.0.1\n", {"Zelbrock 0.0.1", pc::program_version()}},
      {"costs memory=1\n", {"other speeds"}},
      {"version Zelbrock 0.0.1\ncosts memory=1\n", {"Zelbrock 0.0.1", "other speeds"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const auto said = session::made_elsewhere(parsed(c.lines + "key a\n"));
    // The answer has to be present exactly when the case expects words in it. A mismatch ends the
    // test here, so the loop below does not reach into an empty optional.
    ASSERT_EQ(said.has_value(), !c.said.empty()) << said.value_or("");
    for (const std::string& part : c.said) EXPECT_NE(said->find(part), std::string::npos) << *said;
  }
}

// --- the save directory a replay starts from -------------------------------------

class StartingFiles : public ::testing::Test {
 protected:
  // Each test gets a directory named after itself, so the tests do not share files. It is emptied
  // before the test and left in place afterwards, where its contents can be looked at.
  void SetUp() override {
    dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  fs::path dir_;
  const std::vector<pc::SavedFile> saved_ = {{"HSCR.DAT", {}}};
};

TEST_F(StartingFiles, TheRecorderCarriesTheTableItStartedWith) {
  // The length is given because the text holds a zero byte, where a plain C string would end: 5 +
  // 5 characters, then 0x00 and 0xFF make 12.
  write_file(dir_ / "hscr.dat", std::string("Ann\r\n100\r\n\0\xff", 12));
  pc::PowerOnSettings settings;
  settings.directories.save = dir_.string();
  settings.saved_files = saved_;
  std::string error;
  // The recording is written into the save directory itself, yet only one file is expected in it:
  // what is carried follows settings.saved_files, not whatever lies in the directory.
  auto recorder = session::Recorder::create((dir_ / "rec.zbs").string(), false, error);
  ASSERT_TRUE(recorder) << error;
  recorder->start(settings);
  // The recorder is finished and destroyed before its file is read, so that the recording is
  // complete on disk.
  recorder->finish(nullptr);
  recorder.reset();
  const session::Script script = parsed(read_bytes(dir_ / "rec.zbs"));
  EXPECT_EQ(script.version, pc::program_version());
  EXPECT_EQ(script.costs, session::cost_table());
  ASSERT_EQ(script.files.size(), 1u) << "the file found whatever its case, named as the program names it";
  EXPECT_EQ(script.files[0].name, "HSCR.DAT");
  EXPECT_EQ(script.files[0].bytes, read_bytes(dir_ / "hscr.dat"));
}

TEST_F(StartingFiles, HeadlessRunsPlaceMissingFilesAndKeepTheirOwn) {
  const session::Script script = parsed("file HSCR.DAT 4142\nfile NOTES.TXT 43\nkey a\n");
  std::vector<std::string> left_out;
  // The script's files are split by the program's own list: HSCR.DAT is returned, while NOTES.TXT
  // ends up as a message in left_out.
  const auto files = session::program_files(script, saved_, left_out);
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(left_out.size(), 1u) << "a file the program does not save is said";
  EXPECT_NE(left_out[0].find("NOTES.TXT"), std::string::npos);

  // Nothing is there yet, so the file is written without a remark; 41 42 in hex is "AB".
  EXPECT_TRUE(session::place_starting_files(files, dir_.string()).empty());
  EXPECT_EQ(read_bytes(dir_ / "HSCR.DAT"), "AB");
  write_file(dir_ / "HSCR.DAT", "mine");
  const auto said = session::place_starting_files(files, dir_.string());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("differs"), std::string::npos);
  EXPECT_EQ(read_bytes(dir_ / "HSCR.DAT"), "mine") << "the player's file is never overwritten";
}

TEST_F(StartingFiles, AScratchDirectoryHoldsTheReplaysFilesAndGoesAway) {
  write_file(dir_ / "HSCR.DAT", "players own");
  // Declared outside the block, so that the path can still be checked once the scratch object is
  // gone.
  fs::path scratch_path;
  {
    session::ScratchSaves scratch(std::vector<session::CarriedFile>{{"HSCR.DAT", "replays"}});
    ASSERT_TRUE(scratch.ok()) << scratch.why();
    scratch_path = scratch.path();
    EXPECT_EQ(read_bytes(scratch_path / "HSCR.DAT"), "replays");
    // One file is changed and one added, because refill has to do both: restore the replay's bytes
    // and remove what a run left behind.
    write_file(scratch_path / "HSCR.DAT", "a run saved");
    write_file(scratch_path / "HSCR.BAK", "and this");
    scratch.refill();
    EXPECT_EQ(read_bytes(scratch_path / "HSCR.DAT"), "replays");
    EXPECT_FALSE(fs::exists(scratch_path / "HSCR.BAK"));
  }
  // Leaving the block destroyed the scratch object, and its directory must go with it.
  EXPECT_FALSE(fs::exists(scratch_path));
  EXPECT_EQ(read_bytes(dir_ / "HSCR.DAT"), "players own");

  // A recording that carries no table started from none.
  session::ScratchSaves none(std::vector<session::CarriedFile>{});
  ASSERT_TRUE(none.ok()) << none.why();
  // The directory must exist and be empty: fs::is_empty throws for a path that is not there.
  EXPECT_TRUE(fs::is_empty(none.path()));
}

}  // namespace

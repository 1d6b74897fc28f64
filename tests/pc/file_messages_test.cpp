// What the PC says on stderr when the program's files fail it: a data file
// missing or unreadable (once per name), a save lost because a file cannot
// be written or renamed (named by the saved file's path, with the reason,
// and counted).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "pc/dos_file.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"

namespace {

namespace fs = std::filesystem;

// What `run` writes on stderr, through a pipe: a file that captured it
// could not grow while a test keeps files from growing.
std::string stderr_of(const std::function<void()>& run) {
  int ends[2];
  if (pipe(ends) != 0) return "(no pipe)";
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(ends[1], 2);
  close(ends[1]);
  run();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  close(ends[0]);
  return out;
}

class FileMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::current_path() / "messages" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "save");
    pc::PowerOnSettings settings;
    settings.directories = {(dir_ / "data").string(), (dir_ / "save").string()};
    settings.data_files = {"6x6.blf", "backg2.pic"};
    settings.saved_files = {{"HSCR.DAT", {"HSCR.NEW"}}};
    settings.program_name = "zelbrock-test";
    pc::power_on(front_, settings);
  }

  std::string save(const std::string& name) const { return (dir_ / "save" / name).string(); }

  // Opens `name` for reading and reads it to its end; true when it opened.
  static bool read_through(const char* name) {
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return false;
    while (pc::dos_fgetc(f) != pc::kEof) {
    }
    pc::dos_fclose(f);
    return true;
  }

  // Writes a table as the high-score writer does: HSCR.NEW, flushed, closed,
  // renamed over HSCR.DAT. True when every step went through.
  static bool replace_table() {
    pc::DosFile* f = pc::dos_fopen("HSCR.NEW", "w");
    if (!f) return false;
    bool good = pc::dos_fputs("Ann\n1200\n", f) == 0;
    good = pc::dos_fflush(f) == 0 && good;
    good = pc::dos_fclose(f) == 0 && good;
    if (good && pc::dos_rename("HSCR.NEW", "HSCR.DAT") == 0) return true;
    pc::dos_remove("HSCR.NEW");
    return false;
  }

  fs::path dir_;
  session::HeadlessFront front_{session::Script{}};
};

TEST_F(FileMessagesTest, AMissingDataFileIsNamedOnceAndOtherMissingFilesNotAtAll) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(read_through("BACKG2.PIC"));
  EXPECT_FALSE(read_through("backg2.pic"));  // the same file again: said already
  EXPECT_FALSE(read_through("HSCR.DAT"));    // not there yet: nothing to say
  std::ofstream(dir_ / "data" / "6x6.blf") << "font";
  EXPECT_TRUE(read_through("6x6.blf"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zelbrock-test: the data file BACKG2.PIC is missing (not in " +
                (dir_ / "save").string() + " or " + (dir_ / "data").string() + ")\n");
}

TEST_F(FileMessagesTest, AnUnreadableDataFileIsNamedWithTheReason) {
  fs::create_directories(dir_ / "data" / "6x6.blf");  // a directory where the font should be
  testing::internal::CaptureStderr();
  read_through("6x6.blf");
  read_through("6x6.blf");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "zelbrock-test: cannot read the data file " +
                     (dir_ / "data" / "6x6.blf").string() + ": Is a directory\n");
}

// A file put in the save directory in place of a data file is the
// player's, whatever its size; one whose size is not the one its header
// gives it is named, once, and still read.
TEST_F(FileMessagesTest, ADataFileOfAnotherSizeThanItsHeaderGivesIsNamedAndRead) {
  pc::PowerOnSettings settings;
  settings.directories = {(dir_ / "data").string(), (dir_ / "save").string()};
  settings.data_files = {"6x6.blf", "backg2.pic"};
  settings.program_name = "zelbrock-test";
  settings.data_file_size = [](const std::string& name, std::uint8_t w,
                               std::uint8_t h) -> std::optional<pc::DataFileShape> {
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (name == "6x6.blf") return pc::DataFileShape{2 + 32u * w * h, 3 + 32u * w * h, "a font of " + size};
    return pc::DataFileShape{2u + w * h, 2u + w * h, "a picture of " + size};
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string said;  // after "zelbrock-test: the data file SAVE/NAME is "; empty: nothing
  };
  const std::string font = "\x06\x06" + std::string(1152, '\0');
  const std::string picture = "\x3C\x32" + std::string(3000, '\x14');
  const Case cases[] = {
      {"6x6.blf", font, ""},
      {"6x6.blf", font + '\0', ""},  // with the byte save_font pads it with
      {"6x6.blf", font.substr(0, 600),
       "600 bytes, not the 1154 to 1155 bytes of a font of 6 x 6: it is used as it is\n"},
      {"6x6.blf", "\x06", "1 byte, too short to hold its size\n"},
      {"backg2.pic", picture, ""},
      {"backg2.pic", picture + "tail",
       "3006 bytes, not the 3002 bytes of a picture of 60 x 50: it is used as it is\n"},
  };
  for (const Case& c : cases) {
    pc::power_on(front_, settings);
    fs::remove_all(dir_ / "save");
    fs::create_directories(dir_ / "save");
    std::ofstream(dir_ / "save" / c.name, std::ios::binary) << c.bytes;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(read_through(c.name));
    EXPECT_TRUE(read_through(c.name));  // said once
    const std::string expected =
        c.said.empty() ? "" : "zelbrock-test: the data file " + save(c.name) + " is " + c.said;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.bytes.size() << " bytes";
  }
}

TEST_F(FileMessagesTest, ABrokenLinkInTheSaveDirectoryIsSaidAndTheDataFileRead) {
  std::ofstream(dir_ / "data" / "6x6.blf") << "font";
  fs::create_symlink("gone.blf", dir_ / "save" / "6x6.blf");
  testing::internal::CaptureStderr();
  pc::DosFile* f = pc::dos_fopen("6x6.blf", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(pc::dos_fgetc(f), 'f');
  pc::dos_fclose(f);
  EXPECT_TRUE(read_through("6x6.blf"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zelbrock-test: the data file " + save("6x6.blf") +
                " in the save directory is a broken link (to gone.blf): it is passed over for "
                "the data directory's\n");
}

TEST_F(FileMessagesTest, ASaveThatCannotBeWrittenNamesThePathAndWhy) {
  struct Fault {
    const char* what;
    void (*make)(const fs::path& save);
    std::string expected;  // the message after "zelbrock-test: "
  };
  const Fault faults[] = {
      {"HSCR.NEW is a directory",
       [](const fs::path& s) { fs::create_directories(s / "HSCR.NEW/x"); },
       "cannot write " + save("HSCR.DAT") + ": HSCR.NEW beside it cannot be made: Is a directory\n"},
      {"no room for the file (it may not grow at all)",
       [](const fs::path&) {
         signal(SIGXFSZ, SIG_IGN);
         rlimit none{};
         getrlimit(RLIMIT_FSIZE, &none);
         none.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &none);
       },
       "cannot write " + save("HSCR.DAT") + ": File too large\n"},
      {"HSCR.DAT is a directory with files in it",
       [](const fs::path& s) { fs::create_directories(s / "HSCR.DAT/x"); },
       "cannot write " + save("HSCR.DAT") + ": Is a directory\n"},
  };
  for (const Fault& fault : faults) {
    fs::remove_all(dir_ / "save");
    fs::create_directories(dir_ / "save");
    rlimit size_limit{};
    getrlimit(RLIMIT_FSIZE, &size_limit);
    const int lost = pc::machine().file_messages.lost_saves;
    const std::string err = stderr_of([&] {
      fault.make(dir_ / "save");
      EXPECT_FALSE(replace_table()) << fault.what;
      setrlimit(RLIMIT_FSIZE, &size_limit);
    });
    EXPECT_EQ(err, "zelbrock-test: " + fault.expected) << fault.what;
    EXPECT_EQ(pc::machine().file_messages.lost_saves, lost + 1) << fault.what;
  }
  // Without a fault nothing is said.
  fs::remove_all(dir_ / "save");
  fs::create_directories(dir_ / "save");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(replace_table());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

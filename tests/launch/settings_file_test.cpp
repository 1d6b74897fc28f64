// The player's settings file: read, kept and written back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launch/file_places.hpp"
#include "launch/settings_file.hpp"

namespace {

namespace fs = std::filesystem;
using launch::SettingsFile;

// Builds the same settings on every call, so a test can compare with a fresh copy. The order of
// the actions fixes the indices used in the bindings below: 0 is move_left, 1 is turn and 2 is
// pause.
front::Settings defaults() {
  pc::ProgramInfo info;
  info.actions = {{"move_left", "Move left", "Left"}, {"turn", "Turn", "x"}, {"pause", "Pause", "P"}};
  info.pad = {'x', 0, 'P'};
  return front::default_settings(info);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // The directory carries the test's name and is cleared first, so a settings file from an earlier
  // run is never loaded by mistake.
  void SetUp() override {
    dir_ = fs::current_path() / "settings" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  void write(const char* name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Binary, like write, so that the text compared is the file's exact bytes. A file that cannot be
  // opened reads as an empty string.
  std::string read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The messages, one a line, for a failure's report.
  static std::string said(const SettingsFile& file) {
    std::string all;
    for (const std::string& m : file.messages()) all += m + "\n";
    return all;
  }
  fs::path dir_;
};

TEST_F(SettingsFileTest, WhatIsSavedLoadsBackAndNothingIsWrittenUnchanged) {
  // Neither "new" nor "zelbrock" exists yet. Loading must take the missing file as plain defaults
  // without a message, and the first real save must create the directories.
  const std::string file = path("new/zelbrock/settings.toml");
  SettingsFile first = SettingsFile::load(file, defaults());
  EXPECT_TRUE(first.messages().empty()) << said(first);
  EXPECT_EQ(first.settings(), defaults());
  // An empty result from save means success, here because there was nothing to write; a failure
  // comes back as a message.
  EXPECT_EQ(first.save(defaults()), std::nullopt);
  EXPECT_FALSE(fs::exists(file)) << "nothing changed: nothing written";

  front::Settings changed = defaults();
  ASSERT_EQ(changed.bindings.bind_key(0, "KeyJ").outcome, front::Bindings::Outcome::kBound);
  changed.bindings.clear(1);
  ASSERT_EQ(changed.bindings.bind_pad(1, front::kRightTrigger).outcome,
            front::Bindings::Outcome::kBound);
  changed.typematic = {0, 0};  // 30 a second after 250 ms
  changed.picture = front::PictureMode::kSquarePixels;
  changed.scanlines = true;
  changed.window = {800, 600, -10, 20, 1, true};
  EXPECT_EQ(first.save(changed), std::nullopt);
  // No file with the added ".new" may remain beside the finished one.
  EXPECT_FALSE(fs::exists(file + ".new"));
  struct stat st {};
  ASSERT_EQ(::stat(fs::path(file).parent_path().c_str(), &st), 0);
  // The mask leaves only the permission bits, as st_mode also holds the file type.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the directory made is the user's alone";

  SettingsFile again = SettingsFile::load(file, defaults());
  EXPECT_TRUE(again.messages().empty()) << said(again);
  EXPECT_EQ(again.settings(), changed);
  // Deleting the file makes a write visible. save must compare with the settings this object
  // loaded, not with the disk, or the missing file would be written again.
  fs::remove(file);
  EXPECT_EQ(again.save(changed), std::nullopt);
  EXPECT_FALSE(fs::exists(file)) << "the same settings again: nothing written";

  // Each typematic step the PC has, written and read back as itself.
  for (int rate = 0; rate < pc::kTypematicRates; ++rate) {
    front::Settings s = defaults();
    // rate % 4 runs through the delays while the rate climbs: rate 5, for example, goes with delay
    // 1.
    s.typematic = {std::uint8_t(rate), std::uint8_t(rate % 4)};
    // Each round loads what the round before wrote, so from rate 1 on the settings differ from
    // those loaded and the save has to write.
    ASSERT_EQ(SettingsFile::load(file, defaults()).save(s), std::nullopt);
    EXPECT_EQ(SettingsFile::load(file, defaults()).settings().typematic, s.typematic) << rate;
  }
}

// Every kind of bad value in one file: each is said with its line and gives
// the default of that setting alone; the good values beside it are taken.
TEST_F(SettingsFileTest, BadValuesGiveTheirDefaultsAloneAndNameTheirLines) {
  write("settings.toml",
        "[keyboard]\n"
        "typematic_delay = 300\n"                   // 2: not one of the steps
        "typematic_rate = 30\n"
        "[picture]\n"
        "scale = \"16:9\"\n"                        // 5: no such mode
        "scanlines = \"yes\"\n"                     // 6: not true or false
        "[window]\n"
        "width = 100\n"                             // 8: too small
        "height = 600\n"
        "x = 5.5\n"                                 // 10: not whole: no place at all
        "y = 20\n"
        "display = -1\n"                            // 12: below 0
        "fullscreen = true\n"
        "[keys]\n"
        "move_left = \"ArrowLeft\"\n"               // 15: not a list
        "turn = [\"KeyK\"]\n"
        "pause = [\"KeyK\", \"KeyP\", ]\n"          // 17: KeyK is turn's
        "[pad]\n"
        "move_left = [\"dpleft\", \"leftx\"]\n"     // 19: no such control
        "turn = [\"guide\"]\n"                      // 20: the settings screen's
        "pause = 3\n");                             // 21: not a list
  SettingsFile file = SettingsFile::load(path("settings.toml"), defaults());

  front::Settings expected = defaults();
  // Step 0 is the file's 30 a second. The delay of 300 on the line before it is refused, so the
  // delay keeps its default.
  expected.typematic.rate = 0;
  // The height is taken although the width above it is refused, but y = 20 is not: x and y stand
  // or fall together, so the bad x costs both.
  expected.window.height = 600;
  expected.window.fullscreen = true;
  // A valid list replaces an action's default keys instead of adding to them, so the defaults are
  // cleared before binding. move_left is left alone because its value was not a list.
  expected.bindings.clear_keys(1);
  expected.bindings.clear_keys(2);
  expected.bindings.bind_key(1, "KeyK");
  // KeyK was already given to turn, so pause gets only the second key in its list. One bad entry
  // does not spoil the rest.
  expected.bindings.bind_key(2, "KeyP");
  EXPECT_EQ(file.settings(), expected) << said(file);

  const std::vector<int> bad_lines = {2, 5, 6, 8, 10, 12, 15, 17, 19, 20, 21};
  ASSERT_EQ(file.messages().size(), bad_lines.size()) << said(file);
  // Each message must begin with the path, the line number and ": ", which is why rfind is held to
  // position 0.
  for (std::size_t i = 0; i < bad_lines.size(); ++i)
    EXPECT_EQ(file.messages()[i].rfind(path("settings.toml") + ":" + std::to_string(bad_lines[i]) + ": ", 0),
              0u)
        << file.messages()[i];
}

// Keys the program does not know are said, and kept when the file is written.
TEST_F(SettingsFileTest, UnknownSettingsAreSaidAndKept) {
  write("settings.toml",
        "future = 1\n"
        "[keyboard]\n"
        "click = true\n"
        "[keys]\n"
        "fly = [\"KeyF\"]\n"
        "[sound]\n"
        "volume = 7\n");
  SettingsFile file = SettingsFile::load(path("settings.toml"), defaults());
  EXPECT_EQ(file.settings(), defaults());
  const std::vector<std::string> wanted = {":1: unknown setting future", ":3: unknown setting keyboard.click",
                                           ":5: unknown setting keys.fly", ":6: unknown setting sound"};
  ASSERT_EQ(file.messages().size(), wanted.size()) << said(file);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_NE(file.messages()[i].find(wanted[i]), std::string::npos) << file.messages()[i];

  front::Settings changed = defaults();
  changed.scanlines = true;
  ASSERT_EQ(file.save(changed), std::nullopt);
  const std::string text = read("settings.toml");
  // The values survive but not the layout: fly was written with double quotes and comes back in
  // single quotes with spaces inside the brackets.
  for (const char* kept : {"future = 1", "click = true", "fly = [ 'KeyF' ]", "[sound]", "volume = 7"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
  EXPECT_EQ(SettingsFile::load(path("settings.toml"), defaults()).settings(), changed);
}

// A file that is not TOML, or not a file, gives the defaults, and is never
// written over.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsLeftAsItIs) {
  write("broken.toml", "[keyboard]\ntypematic_rate = 20\n[picture\nscale = \"integer\"\n");
  fs::create_directory(dir_ / "directory.toml");
  // 300 * 1024 = 307200 '#' characters make one long comment, which is valid TOML, so only the
  // length can be the reason for refusing it.
  write("long.toml", std::string(300 * 1024, '#'));
  struct Case {
    const char* name;
    const char* said;
  };
  for (const Case& c : {Case{"broken.toml", "broken.toml:3:"}, Case{"directory.toml", "directory"},
                        Case{"long.toml", "longer than"}}) {
    // The directory has no text to compare; its empty string makes the check at the end of the
    // loop pass it by.
    const std::string before = fs::is_regular_file(dir_ / c.name) ? read(c.name) : "";
    SettingsFile file = SettingsFile::load(path(c.name), defaults());
    EXPECT_EQ(file.settings(), defaults()) << c.name;
    ASSERT_EQ(file.messages().size(), 1u) << said(file);
    EXPECT_NE(file.messages()[0].find(c.said), std::string::npos) << file.messages()[0];
    front::Settings changed = defaults();
    // The settings must differ from the loaded defaults, or save would succeed by writing nothing
    // and prove nothing about the file.
    changed.scanlines = true;
    EXPECT_TRUE(file.save(changed)) << "a failure to say: " << c.name;
    if (!before.empty()) {
      EXPECT_EQ(read(c.name), before) << c.name;
    }
  }
}

// Without --settings the file is the XDG configuration directory's.
TEST(SettingsFilePlace, IsInTheConfigurationDirectory) {
  struct Case {
    const char* config_home;
    const char* home;
    const char* file;
  };
  for (const Case& c : {Case{"/cfg", "/home/p", "/cfg/zelbrock/settings.toml"},
                        Case{"relative", "/home/p", "/home/p/.config/zelbrock/settings.toml"},
                        Case{nullptr, "/home/p", "/home/p/.config/zelbrock/settings.toml"},
                        Case{nullptr, "", ""}}) {
    launch::HostEnvironment host;
    host.home = c.home;
    // Answers for XDG_CONFIG_HOME alone and reports anything else as unset. It holds c by
    // reference, which is fine as host does not outlive the loop's round.
    host.variable = [&c](const char* name) -> const char* {
      return std::string(name) == "XDG_CONFIG_HOME" ? c.config_home : nullptr;
    };
    // A relative XDG_CONFIG_HOME is ignored in favour of .config under home. With neither a usable
    // variable nor a home the result is an empty path.
    EXPECT_EQ(launch::default_settings_file(host), c.file) << (c.config_home ? c.config_home : "-");
  }
}

}  // namespace

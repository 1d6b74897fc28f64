// Where the fronts find the data directory, keep the saves and put the
// screenshots, against a tree of directories made for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "launch/file_places.hpp"

namespace {

namespace fs = std::filesystem;

// Finding one of these names is enough to make a directory the data directory; the tests never put
// both in one place.
const std::vector<std::string> kDataFiles = {"6x6.blf", "backg2.pic"};

class FilePlacesTest : public ::testing::Test {
 protected:
  // Gives each test a directory of its own, named after it and emptied first, so that files left
  // by an earlier run cannot decide a search. Only home is made here: the other places exist as
  // paths until a test creates them.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::current_path() / "places" / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    // Stands in for the process environment, so variables set on the machine have no effect. A
    // null result means unset, which differs from a variable set to an empty string. The pointer
    // refers to the string inside variables_ and lasts only until that entry is changed or erased.
    host_.variable = [this](const char* name) -> const char* {
      auto it = variables_.find(name);
      return it == variables_.end() ? nullptr : it->second.c_str();
    };
    host_.home = path("home");
    host_.executable_directory = path("usr/games");
    host_.installed_data_directory = path("opt/zelbrock");
  }

  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  // A directory under the root holding one data file under `name`.
  std::string with_data(const std::string& directory, const std::string& name = "6x6.blf") {
    fs::create_directories(root_ / directory);
    std::ofstream(root_ / directory / name) << "x";
    return path(directory);
  }

  // Absolute, because it is built from the current directory in SetUp; paths made from it still
  // hold after a test changes directory.
  fs::path root_;
  std::map<std::string, std::string> variables_;
  launch::HostEnvironment host_;
};

// The places are filled from the last in the search to the first: the installed directory,
// share/games/zelbrock next to the executable's directory, the executable's own directory,
// ZELBROCK_DATA_DIR, and finally the directory given by argument. Each step leaves the earlier
// ones in place, so a pass shows precedence and not just presence.
TEST_F(FilePlacesTest, DataDirectoryIsTheFirstPlaceThatHoldsADataFile) {
  fs::create_directories(root_ / "usr/games");
  // Each place added in turn hides the ones after it.
  with_data("opt/zelbrock");
  EXPECT_EQ(launch::find_data_directory("", kDataFiles, host_).found, path("opt/zelbrock"));
  with_data("usr/share/games/zelbrock", "BACKG2.PIC");  // found without regard to case
  EXPECT_EQ(launch::find_data_directory("", kDataFiles, host_).found,
            path("usr/share/games/zelbrock"));
  // The save directory is never the data directory, by whatever name.
  fs::create_directory_symlink(root_ / "usr/share/games/zelbrock", root_ / "home/saves");
  // The link's text differs from the path being searched, so comparing strings would not be
  // enough. With share/games/zelbrock recognised as the save directory, the search moves on to
  // opt/zelbrock.
  EXPECT_EQ(launch::find_data_directory("", kDataFiles, host_, path("home/saves")).found,
            path("opt/zelbrock"));
  with_data("usr/games");  // the build tree: beside the executable
  EXPECT_EQ(launch::find_data_directory("", kDataFiles, host_).found, path("usr/games"));
  variables_["ZELBROCK_DATA_DIR"] = with_data("mine");
  EXPECT_EQ(launch::find_data_directory("", kDataFiles, host_).found, path("mine"));
  // The argument is evaluated first, so "chosen" is filled before the search runs.
  // ZELBROCK_DATA_DIR is still set to "mine" and loses.
  EXPECT_EQ(launch::find_data_directory(with_data("chosen"), kDataFiles, host_).found,
            path("chosen"));
}

// Every candidate is made to fail in its own way: a directory without a data file, a directory
// bearing a data file's name, and a directory with real data that is also where the saves go. The
// list must keep the order of the search and tell the reason for the last.
TEST_F(FilePlacesTest, NoDataDirectoryNamesEveryPlaceSearched) {
  fs::create_directories(root_ / "usr/games");
  std::ofstream(root_ / "usr/games" / "README") << "not a data file";
  fs::create_directories(root_ / "usr/share/games/zelbrock/6x6.blf");  // a directory, not the file
  with_data("opt/zelbrock");
  launch::DataDirectorySearch search =
      launch::find_data_directory("", kDataFiles, host_, path("opt/zelbrock"));
  EXPECT_EQ(search.found, "");
  EXPECT_EQ(search.searched, (std::vector<std::string>{
                                 path("usr/games") + " (the program's directory)",
                                 path("usr/share/games/zelbrock"),
                                 path("opt/zelbrock") + " (the save directory: passed over)"}));

  // A directory chosen by name is the only place looked at.
  with_data("usr/games");
  // "empty" is never created. usr/games now holds data, so an empty result shows that a wrong
  // choice is reported and not quietly replaced by the next place.
  search = launch::find_data_directory(path("empty"), kDataFiles, host_);
  EXPECT_EQ(search.found, "");
  EXPECT_EQ(search.searched, (std::vector<std::string>{path("empty") + " (--data-dir)"}));
  // The variable is as binding as the argument: usr/games still has its data file and is not
  // tried.
  variables_["ZELBROCK_DATA_DIR"] = path("empty");
  search = launch::find_data_directory("", kDataFiles, host_);
  EXPECT_EQ(search.searched, (std::vector<std::string>{path("empty") + " (ZELBROCK_DATA_DIR)"}));
}

TEST_F(FilePlacesTest, SaveDirectoryFollowsXdgDataHome) {
  struct Case {
    const char* xdg_data_home;  // null: unset
    std::string home, expected;
  };
  const std::string home = path("home");
  const Case cases[] = {
      {nullptr, home, home + "/.local/share/zelbrock"},
      {"/srv/data", home, "/srv/data/zelbrock"},
      {"/srv/data/", home, "/srv/data/zelbrock"},
      {"/srv/link/../data", home, "/srv/link/../data/zelbrock"},  // the kernel's to resolve
      {"relative/data", home, home + "/.local/share/zelbrock"},  // not absolute: ignored
      {"", home, home + "/.local/share/zelbrock"},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // Without this, the value from the row before would still be set in a row whose XDG_DATA_HOME
    // is null.
    variables_.clear();
    // Only null leaves the variable unset; the row with "" sets it to an empty string, which must
    // give the same result as unset.
    if (c.xdg_data_home) variables_["XDG_DATA_HOME"] = c.xdg_data_home;
    host_.home = c.home;
    EXPECT_EQ(launch::default_save_directory(host_), c.expected)
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << ", home " << c.home;
  }
}

TEST_F(FilePlacesTest, PicturesDirectoryAsUserDirsSetsIt) {
  const std::string home = path("home");
  fs::create_directories(root_ / "home/Pictures");
  // Made for real, since a pictures directory that does not exist counts as none, as the row with
  // Missing shows. The quotes in the name test that backslash escapes in the file are undone.
  fs::create_directories(root_ / "home/My \"Shots\"");
  fs::create_directories(root_ / "elsewhere");
  struct Case {
    std::string user_dirs;  // the file's text; empty: no file
    std::string variable;   // XDG_PICTURES_DIR in the environment; empty: unset
    std::string expected;
  };
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "",
       home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"" + path("elsewhere") + "\"\n", "", path("elsewhere")},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", "", home + "/My \"Shots\""},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", "", ""},          // the home means none
      {"XDG_PICTURES_DIR=\"$HOME/Missing\"\n", "", ""},   // not made
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", "", ""},      // not in the quoted form
      {"XDG_DESKTOP_DIR=\"$HOME/Pictures\"\n", "", ""},
      {"", path("elsewhere"), path("elsewhere")},      // no file: the environment
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Each row starts with an empty config directory, so a row without text really has no
    // user-dirs.dirs and falls to the environment variable.
    fs::remove_all(root_ / "config");
    fs::create_directories(root_ / "config");
    if (!c.user_dirs.empty()) std::ofstream(root_ / "config/user-dirs.dirs") << c.user_dirs;
    variables_.clear();
    // Keeps the lookup inside config; otherwise it would go to .config under home, which is tested
    // after the loop.
    variables_["XDG_CONFIG_HOME"] = path("config");
    if (!c.variable.empty()) variables_["XDG_PICTURES_DIR"] = c.variable;
    EXPECT_EQ(launch::pictures_directory(host_), c.expected) << c.user_dirs;
  }

  // Without XDG_CONFIG_HOME the file is in ~/.config.
  variables_.clear();
  fs::create_directories(root_ / "home/.config");
  std::ofstream(root_ / "home/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  EXPECT_EQ(launch::pictures_directory(host_), home + "/Pictures");
}

TEST_F(FilePlacesTest, ScreenshotsGoToAZelbrockFolderOfPicturesElseToTheSaves) {
  variables_["XDG_CONFIG_HOME"] = path("config");
  // There is neither a user-dirs.dirs nor an XDG_PICTURES_DIR yet, so the save directory comes
  // back as it was given.
  EXPECT_EQ(launch::screenshot_directory(path("saves"), host_), path("saves"));
  fs::create_directories(root_ / "config");
  fs::create_directories(root_ / "home/Pictures");
  std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  // Only Pictures was made above; the call itself creates the Zelbrock folder in it, as the next
  // line checks.
  EXPECT_EQ(launch::screenshot_directory(path("saves"), host_), path("home/Pictures/Zelbrock"));
  EXPECT_TRUE(fs::is_directory(root_ / "home/Pictures/Zelbrock"));
}

TEST_F(FilePlacesTest, HeadlessKeepsTheCurrentDirectoryWhenItHoldsDataFiles) {
  with_data("usr/share/games/zelbrock");
  // The current directory belongs to the whole process, so the calls are made first and their
  // results checked only after it is restored. A fatal assertion in between would leave the later
  // tests in "run".
  const fs::path previous = fs::current_path();
  fs::create_directories(root_ / "run");
  fs::current_path(root_ / "run");
  // The data directory comes first and the save directory second.
  const pc::FileDirectories here{".", "."};

  // "run" is still empty, so the data is searched for, yet the saves stay in the current
  // directory.
  launch::SettledPlaces empty_here =
      launch::settle_places({}, launch::FrontKind::kHeadless, kDataFiles, host_);
  std::ofstream("backg2.pic") << "x";
  launch::SettledPlaces data_here =
      launch::settle_places({}, launch::FrontKind::kHeadless, kDataFiles, host_);
  // The current directory holds backg2.pic at this point, so both named directories have to win
  // over it. The save directory does not exist yet and is created by the call.
  launch::SettledPlaces chosen =
      launch::settle_places({path("usr/share/games/zelbrock"), path("saves")},
                            launch::FrontKind::kHeadless, kDataFiles, host_);
  // A wrong --data-dir is an error even though the current directory would do.
  launch::SettledPlaces wrong =
      launch::settle_places({path("nothing"), ""}, launch::FrontKind::kHeadless, kDataFiles, host_);
  // From here on no place holds data: the file in "run" goes, and the host's two directories lead
  // nowhere. This must come after the calls above, which share host_.
  fs::remove("backg2.pic");
  host_.executable_directory = path("nowhere");
  host_.installed_data_directory = "";
  launch::SettledPlaces none =
      launch::settle_places({}, launch::FrontKind::kHeadless, kDataFiles, host_);
  fs::current_path(previous);

  EXPECT_EQ(empty_here.directories,
            (pc::FileDirectories{path("usr/share/games/zelbrock"), "."}));  // the search
  EXPECT_EQ(data_here.directories, here);
  EXPECT_EQ(chosen.directories, (pc::FileDirectories{path("usr/share/games/zelbrock"), path("saves")}));
  EXPECT_TRUE(fs::is_directory(path("saves")));
  EXPECT_NE(wrong.no_data.find(path("nothing") + " (--data-dir)"), std::string::npos);
  // Found nowhere: the run goes on from here, saying so.
  EXPECT_EQ(none.directories, here);
  // With no directory named, the headless front only warns and no_data stays empty; the window
  // front in the next test fills no_data for the same failure.
  EXPECT_EQ(none.no_data, "");
  ASSERT_EQ(none.warnings.size(), 1u);
  EXPECT_NE(none.warnings[0].find(path("nowhere") + " (the program's directory)"),
            std::string::npos);
}

TEST_F(FilePlacesTest, WindowSavesInTheXdgDataDirectoryOrStopsWithoutData) {
  variables_["XDG_DATA_HOME"] = path("data-home");
  // No data file exists under the root yet, so the message has to list the places tried, beginning
  // with the executable's directory.
  launch::SettledPlaces none =
      launch::settle_places({}, launch::FrontKind::kWindow, kDataFiles, host_);
  EXPECT_NE(none.no_data.find("Looked in:\n  " + path("usr/games")), std::string::npos)
      << none.no_data;
  EXPECT_FALSE(fs::exists(path("data-home"))) << "nothing is made for a run that cannot start";

  with_data("usr/share/games/zelbrock");
  launch::SettledPlaces found =
      launch::settle_places({}, launch::FrontKind::kWindow, kDataFiles, host_);
  EXPECT_EQ(found.no_data, "");
  EXPECT_EQ(found.directories,
            (pc::FileDirectories{path("usr/share/games/zelbrock"), path("data-home/zelbrock")}));
  EXPECT_TRUE(fs::is_directory(path("data-home/zelbrock")));
  EXPECT_TRUE(found.warnings.empty());

  // A save directory that cannot be made is said, and the run goes on.
  std::ofstream(root_ / "blocked") << "x";
  // "blocked" is a regular file, so no directory can be created beneath it. The data is still
  // found, which makes this a warning and not a reason to stop.
  launch::SettledPlaces blocked = launch::settle_places(
      {"", path("blocked/saves")}, launch::FrontKind::kWindow, kDataFiles, host_);
  EXPECT_EQ(blocked.no_data, "");
  ASSERT_EQ(blocked.warnings.size(), 1u);
  EXPECT_NE(blocked.warnings[0].find(path("blocked/saves")), std::string::npos);
}

}  // namespace

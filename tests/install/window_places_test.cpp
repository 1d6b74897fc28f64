// The window front's own directories, as the zelbrock executable starts it
// (no options): the high-score table the game writes lands in
// $XDG_DATA_HOME/zelbrock, an F12 screenshot in the Zelbrock folder of the
// pictures directory that user-dirs.dirs names (under a name no file or link
// has), and nothing in the current directory. Runs under SDL's offscreen
// video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/boot.hpp"
#include "machine/services.hpp"
#include "scores/high_score_file.hpp"
#include "shell/program_info.hpp"

namespace {

namespace fs = std::filesystem;

char table_written = -1;

void push_key(Uint32 type, SDL_Scancode code, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void wait_ticks(int ticks) {
  const uint16_t start = zelbrock::counter();
  while (uint16_t(zelbrock::counter() - start) < ticks) {
  }
}

// A screenshot, then the table as the high-score check writes it.
void screenshot_and_table() {
  zelbrock::initscrn(19);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12);
  push_key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12);
  wait_ticks(2);
  zelbrock::highscoretabletype table{};
  table.numscores = 1;
  std::strcpy(table.pname[0], "Tester");
  table.highscore[0] = 1200;
  table_written = zelbrock::write_high_score_table(table);
  zelbrock::initscrn(3);
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowPlaces, SavesGoToTheXdgDataDirectoryAndScreenshotsToThePictures) {
  const fs::path here = fs::current_path() / "places";
  fs::remove_all(here);
  fs::create_directories(here / "run");
  fs::create_directories(here / "config");
  fs::create_directories(here / "pictures/Zelbrock");
  // A link to nowhere holds its name: the screenshot takes the next one and
  // creates nothing where the link points.
  fs::create_symlink(here / "elsewhere.png", here / "pictures/Zelbrock/zelbrock-0001.png");
  std::ofstream(here / "config/user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"" << (here / "pictures").string() << "\"\n";
  setenv("XDG_DATA_HOME", (here / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (here / "config").c_str(), 1);
  const char* game_dir = std::getenv("ZELBROCK_GAME_DIR");
  ASSERT_TRUE(game_dir) << "ZELBROCK_GAME_DIR is not set";
  setenv("ZELBROCK_DATA_DIR", game_dir, 1);  // this test's executable is not beside them
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  fs::current_path(here / "run");

  char name[] = "zelbrock";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  const int status = launch::run_window(1, argv, &screenshot_and_table, zelbrock::program_info());
  const std::string err = testing::internal::GetCapturedStderr();
  fs::current_path(here.parent_path());

  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(table_written, 1);
  EXPECT_EQ(read_text(here / "data/zelbrock/HSCR.DAT"), "Tester\r\n1200\r\n");
  const fs::path shot = here / "pictures/Zelbrock/zelbrock-0002.png";
  EXPECT_TRUE(fs::is_regular_file(shot));
  EXPECT_FALSE(fs::exists(here / "elsewhere.png"));
  EXPECT_NE(err.find("zelbrock: screenshot " + shot.string() + "\n"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(here / "run"));
}

}  // namespace

// A real game played in the window front (SDL's offscreen driver, the
// player's input pushed into SDL's queue from another thread in real time)
// with --record, then the recording replayed by zelbrock-headless: the
// replay must end with the same HSCR.DAT, the same screenshot where the
// player pressed F12 and the same final frame, byte for byte.
//
// The player waits for what a player would see before acting (the window
// open, the table written); everything else runs in real time, so a busy
// host makes the window's pacing jump the clock, which the recording keeps.
// A replay watched in the window and taken over must likewise replay
// headless to the frame the window showed last.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launch/boot.hpp"
#include "pc/vga.hpp"
#include "session/script.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"
#include "support/files.hpp"
#include "pushed_events.hpp"

namespace {

using namespace zb_window_test;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using zb_test::read_bytes;

// A directory holding copies of the game's data files and `table` as HSCR.DAT.
void prepare(const fs::path& dir, const std::string& table) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_NO_FATAL_FAILURE(zb_test::copy_data_files(dir));
  std::ofstream(dir / "HSCR.DAT", std::ios::binary) << table;
}

// A recording replayed by zelbrock-headless in `dir`: its status, what it
// said and the last frame.
struct HeadlessReplay {
  int status;
  std::string err, frame;
};
HeadlessReplay replay_headless(const fs::path& dir, const char* recording) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  char* argv[] = {const_cast<char*>("zelbrock-headless"), const_cast<char*>(recording), nullptr};
  testing::internal::CaptureStderr();
  HeadlessReplay replay;
  replay.status = launch::run_headless(2, argv, zelbrock::main, zelbrock::program_info());
  replay.err = testing::internal::GetCapturedStderr();
  replay.frame.assign(reinterpret_cast<const char*>(pc::video_memory), pc::kScreenBytes);
  fs::current_path(back);
  return replay;
}

// --- the player ---------------------------------------------------------------

void tap_key(SDL_Scancode code, SDL_Keycode sym, const char* text = nullptr,
             Uint16 mod = KMOD_NONE) {
  push_key(SDL_KEYDOWN, code, sym, mod);
  if (text) {
    push_text(text);
  }
  push_key(SDL_KEYUP, code, sym, mod);
}

// Waits up to `limit` for `seen`; false when it did not come.
bool wait_for(const std::function<bool()>& seen, std::chrono::milliseconds limit) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms))
    if (seen()) return true;
  return false;
}

std::string problem;  // what the player did not see come, if anything

// Plays a short game: starts it, moves, turns and drops pieces with the keys
// and the mouse, ends it with Esc, types a name, looks at the table and
// takes a screenshot of it, goes back to the menu and closes the window.
void play(const fs::path& dir) {
  const fs::path recording = dir / "session.zbs", table = dir / "HSCR.DAT";
  const std::string table_before = read_bytes(table);
  auto fail = [&](const std::string& what) {
    problem = what;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  // The window is open when the recording shows the lock keys matched to it.
  if (!wait_for([&] { return read_bytes(recording).find("shiftstate") != std::string::npos; },
                10s))
    return fail("the window did not open");
  std::this_thread::sleep_for(800ms);  // the calibration, then the menu
  for (int i = 0; i < 2; ++i) {  // "Play It"; a second Enter does nothing in the game
    tap_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    std::this_thread::sleep_for(300ms);
  }
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 2; ++i, std::this_thread::sleep_for(80ms)) tap_key(SDL_SCANCODE_LEFT, SDLK_LEFT);
  tap_key(SDL_SCANCODE_X, 'x', "x");
  push_key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT);  // held: the PC repeats it
  std::this_thread::sleep_for(700ms);
  push_key(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
  for (int x = 300; x <= 500; x += 20, std::this_thread::sleep_for(15ms)) push_motion(x, 300);
  push_button(SDL_MOUSEBUTTONDOWN, 500, 300, SDL_BUTTON_RIGHT);
  push_button(SDL_MOUSEBUTTONUP, 500, 300, SDL_BUTTON_RIGHT);  // a click of no length
  for (int i = 0; i < 24; ++i, std::this_thread::sleep_for(30ms)) tap_key(SDL_SCANCODE_DOWN, SDLK_DOWN);
  std::this_thread::sleep_for(300ms);
  tap_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  std::this_thread::sleep_for(800ms);  // the name prompt
  push_key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
  tap_key(SDL_SCANCODE_R, 'r', "R", KMOD_LSHIFT);
  push_key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  tap_key(SDL_SCANCODE_E, 'e', "e");
  tap_key(SDL_SCANCODE_C, 'c', "c");
  tap_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  if (!wait_for([&] { return read_bytes(table) != table_before; }, 10s))
    return fail("the name prompt did not store the name");
  std::this_thread::sleep_for(600ms);  // the figure circles over the table
  tap_key(SDL_SCANCODE_F12, SDLK_F12);
  if (!wait_for([&] { return read_bytes(recording).find("snap ") != std::string::npos; }, 10s))
    return fail("F12 took no screenshot");
  tap_key(SDL_SCANCODE_SPACE, SDLK_SPACE, " ");  // back to the menu
  std::this_thread::sleep_for(600ms);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

TEST(WindowSession, ARecordedGameReplaysHeadlessToTheSameTableAndFrames) {
  const fs::path base = fs::current_path();
  const fs::path played = base / "played", replayed = base / "replayed";
  const std::string table = "Ada\r\n9000\r\nBob\r\n500\r\nCyd\r\n0\r\n";
  ASSERT_NO_FATAL_FAILURE(prepare(played, table));
  ASSERT_NO_FATAL_FAILURE(prepare(replayed, table));

  // The game in the window, recorded.
  fs::current_path(played);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::thread player(play, played);
  char* window_argv[] = {const_cast<char*>("zelbrock"), const_cast<char*>("--data-dir=."),
                         const_cast<char*>("--save-dir=."), const_cast<char*>("--record"),
                         const_cast<char*>("session.zbs"), nullptr};
  const int window_status =
      launch::run_window(5, window_argv, zelbrock::main, zelbrock::program_info());
  player.join();
  const std::string window_frame(reinterpret_cast<const char*>(pc::video_memory), pc::kScreenBytes);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(window_status, 0);
  const std::string window_table = read_bytes(played / "HSCR.DAT");
  EXPECT_NE(window_table.find("Rec\r\n"), std::string::npos) << window_table;
  ASSERT_TRUE(fs::exists(played / "zelbrock-0001.png"));
  const std::string recording = read_bytes(played / "session.zbs");
  EXPECT_NE(recording.find("\nsnap zelbrock-0001\n"), std::string::npos);
  EXPECT_NE(recording.find("\nend"), std::string::npos) << "closing the window is recorded";

  // The recording, replayed headless from the same start.
  fs::copy_file(played / "session.zbs", replayed / "session.zbs");
  const HeadlessReplay replay = replay_headless(replayed, "session.zbs");

  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(read_bytes(replayed / "HSCR.DAT"), window_table);
  EXPECT_EQ(read_bytes(replayed / "zelbrock-0001.png"), read_bytes(played / "zelbrock-0001.png"))
      << "the screenshot where F12 was pressed";
  EXPECT_NE(window_frame, std::string(pc::kScreenBytes, '\0')) << "the menu is on the screen";
  EXPECT_TRUE(replay.frame == window_frame) << "the last frame the window showed";
}

// --- watching a replay, and taking it over ---------------------------------------

// Watches at eight times, steps back a piece, takes over, ends the game and
// enters a name, then closes the window.
void watch_and_take_over(const fs::path& continued) {
  auto fail = [&](const std::string& what) {
    problem = what;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  if (!wait_for([] { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }, 10s))
    return fail("the window did not open");
  std::this_thread::sleep_for(500ms);
  for (int i = 0; i < 3; ++i) tap_key(SDL_SCANCODE_KP_PLUS, SDLK_PLUS, "+");
  std::this_thread::sleep_for(800ms);
  tap_key(SDL_SCANCODE_P, 'p', "p");
  std::this_thread::sleep_for(300ms);
  // Refused while a seek is under way: pressed again until it is taken.
  if (!wait_for([&] {
        tap_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
        std::this_thread::sleep_for(200ms);
        return fs::exists(continued);
      }, 10s))
    return fail("no continued replay was written");
  std::this_thread::sleep_for(500ms);
  tap_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  std::this_thread::sleep_for(1000ms);  // the name prompt
  tap_key(SDL_SCANCODE_B, 'b', "b");
  tap_key(SDL_SCANCODE_O, 'o', "o");
  tap_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  std::this_thread::sleep_for(1500ms);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

TEST(WindowSession, AWatchedReplayTakenOverReplaysHeadlessToTheSameEnd) {
  const fs::path base = fs::current_path();
  const fs::path watched = base / "watched", replayed = base / "continued";
  ASSERT_NO_FATAL_FAILURE(prepare(watched, "Cwd\r\n3\r\n"));
  ASSERT_NO_FATAL_FAILURE(prepare(replayed, ""));
  fs::remove(replayed / "HSCR.DAT");
  const char* xdg_data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(xdg_data, nullptr);
  const fs::path players_own = fs::path(xdg_data) / "zelbrock" / "HSCR.DAT";
  fs::create_directories(players_own.parent_path());
  std::ofstream(players_own, std::ios::binary) << "Own\r\n1\r\n";
  // Six pieces dropped, then the game ended and a name entered.
  std::string script = session::file_lines("HSCR.DAT", "Zed\r\n5\r\n") + "wait 500ms\nkey Enter\nwait 1s\n";
  for (const char* move : {"Left\nkey Left", "Right\nkey Right", "Up", "x\nkey Right", "Left", "z"})
    script += std::string("key ") + move + "\nwait 100ms\npress Down\nwait 2200ms\nrelease Down\nwait 200ms\n";
  std::ofstream(watched / "replay.zbs") << script + "key Esc\nwait 1s\ntype Ann\nkey Enter\nwait 2s\nend\n";

  fs::current_path(watched);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const fs::path continued = watched / "replay-continued.zbs";
  std::thread player(watch_and_take_over, continued);
  char* window_argv[] = {const_cast<char*>("zelbrock"), const_cast<char*>("--data-dir=."),
                         const_cast<char*>("--watch"), const_cast<char*>("replay.zbs"), nullptr};
  testing::internal::CaptureStderr();
  const int window_status =
      launch::run_window(4, window_argv, zelbrock::main, zelbrock::program_info());
  const std::string window_err = testing::internal::GetCapturedStderr();
  player.join();
  const std::string window_frame(reinterpret_cast<const char*>(pc::video_memory), pc::kScreenBytes);
  fs::current_path(base);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(window_status, 0) << window_err;
  EXPECT_EQ(read_bytes(watched / "HSCR.DAT"), "Cwd\r\n3\r\n") << "the viewer runs from a scratch table";
  EXPECT_EQ(read_bytes(players_own), "Own\r\n1\r\n");
  const std::string recording = read_bytes(continued);
  EXPECT_NE(recording.find("\ncontinued from replay.zbs\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nend"), std::string::npos) << "closing the window is recorded";

  // The continued replay, headless, carries its own table.
  fs::copy_file(continued, replayed / "continued.zbs");
  const HeadlessReplay replay = replay_headless(replayed, "continued.zbs");
  EXPECT_EQ(replay.status, 0) << replay.err;
  const std::string table = read_bytes(replayed / "HSCR.DAT");
  EXPECT_NE(table.find("bo\r\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Zed\r\n5\r\n"), std::string::npos) << table;
  EXPECT_TRUE(replay.frame == window_frame) << "the last frame the window showed";
}

}  // namespace

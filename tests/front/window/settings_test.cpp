// The player's settings in the window: keys bound elsewhere reach the PC as
// the PC keys they are bound to, and the settings screen, driven by pushed
// events, holds the PC still and keeps what it changed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launch/boot.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "pc/machine.hpp"
#include "pushed_events.hpp"

namespace {

using namespace zb_window_test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

pc::ProgramInfo program_with_actions() {
  pc::ProgramInfo info;
  info.actions = {{"move_left", "Move left", "Left"}, {"turn", "Turn", "x"}, {"end", "End", "Esc"}};
  info.pad = {'x', 0, 0};
  return info;
}

// The window with the settings file `settings` and a recording `record`.
int run_with_settings(pc::Program program, const std::string& settings, const std::string& record) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string a0 = "window_tests", a1 = "--save-dir=.", a2 = "--settings=" + settings,
              a3 = "--record=" + record, a4 = "--overwrite";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  return launch::run_window(5, argv, program, program_with_actions());
}

void wait_ticks(int ticks) {
  std::uint16_t start = zelbrock::counter();
  while (std::uint16_t(zelbrock::counter() - start) < ticks) {
  }
}

void tap(SDL_Scancode code, SDL_Keycode sym, const char* text = nullptr) {
  push_key(SDL_KEYDOWN, code, sym);
  if (text) push_text(text);
  push_key(SDL_KEYUP, code, sym);
}

std::vector<int> keys_read;

void read_rebound_keys() {
  keys_read.clear();
  zelbrock::initscrn(19);
  tap(SDL_SCANCODE_J, 'j', "j");  // bound to turn: x
  tap(SDL_SCANCODE_A, 'a', "a");  // bound to move left: Left
  tap(SDL_SCANCODE_X, 'x', "x");  // taken from turn: nothing
  tap(SDL_SCANCODE_Q, 'q', "q");  // no action's: q, as ever
  tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  while (keys_read.size() < 10) {
    keys_read.push_back(zelbrock::getch());
    if (keys_read.back() == 27) break;
  }
  zelbrock::initscrn(3);
}

TEST(WindowSettings, AKeyBoundElsewhereReachesThePcAsTheBoundPcKey) {
  std::ofstream("rebound.toml") << "[keys]\nturn = [\"KeyJ\"]\nmove_left = [\"KeyA\", \"ArrowLeft\"]\n";
  EXPECT_EQ(run_with_settings(&read_rebound_keys, "rebound.toml", "rebound.zbs"), 0);
  EXPECT_EQ(keys_read, (std::vector<int>{'x', 0, 75, 'q', 27}));
  // The recording holds what the PC received: its own keys, never the host's.
  const std::string recording = read_text("rebound.zbs");
  for (const char* line : {"keydown 2D 2D78  # x\n", "keydown 4B 4B00  # Left\n", "keydown 10 1071  # q\n"})
    EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
  for (const char* scan : {"keydown 24", "keydown 1E"})  // J, A
    EXPECT_EQ(recording.find(scan), std::string::npos) << scan << " in\n" << recording;
}

// --- the settings screen ---------------------------------------------------------

struct {
  std::uint64_t open_emulated = 0, open_real = 0;
  int delay_after = -1;
} screen;

std::uint64_t real_ns() {
  return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
}

void change_settings_on_the_screen() {
  zelbrock::initscrn(19);
  wait_ticks(1);
  const std::uint64_t emulated = pc::machine().clock.now_ns(), real = real_ns();
  tap(SDL_SCANCODE_F1, SDLK_F1);
  // The player looks at the screen for 400 ms, then makes the picture whole
  // multiples, the key repeat wait 750 ms, and closes it.
  std::thread player([] {
    std::this_thread::sleep_for(400ms);
    tap(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    tap(SDL_SCANCODE_DOWN, SDLK_DOWN);
    tap(SDL_SCANCODE_DOWN, SDLK_DOWN);
    tap(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  });
  wait_ticks(2);
  screen.open_emulated = pc::machine().clock.now_ns() - emulated;
  screen.open_real = real_ns() - real;
  player.join();
  screen.delay_after = pc::machine().keyboard.typematic_delay_ns() / 1'000'000;
  zelbrock::initscrn(3);
}

TEST(WindowSettings, TheSettingsScreenStopsThePcsClockAndKeepsWhatChanged) {
  fs::remove("screen.toml");
  EXPECT_EQ(run_with_settings(&change_settings_on_the_screen, "screen.toml", "screen.zbs"), 0);
  constexpr std::uint64_t kTick = 54'925'494, kMs = 1'000'000;
  EXPECT_GE(screen.open_real, 400 * kMs + kTick);
  EXPECT_LT(screen.open_emulated + 300 * kMs, screen.open_real)
      << "no time passed for the PC while the screen was open";
  EXPECT_EQ(screen.delay_after, 750);

  const std::string settings = read_text("screen.toml");
  EXPECT_NE(settings.find("scale = 'integer'"), std::string::npos) << settings;
  EXPECT_NE(settings.find("typematic_delay = 750"), std::string::npos) << settings;
  const std::string recording = read_text("screen.zbs");
  EXPECT_NE(recording.find("\ntypematic 500ms 10.9\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\ntypematic 750ms 10.9\n"), std::string::npos)
      << "the change, where the PC received it:\n" << recording;
  EXPECT_EQ(recording.find("keydown 4D"), std::string::npos)
      << "the screen's keys never reach the PC:\n" << recording;
}

}  // namespace

// zelbrock --replay under SDL's offscreen driver: the script drives the PC
// as zelbrock-headless plays it, and the host's keys and mouse, pushed into
// SDL's queue meanwhile, do not reach the PC.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "front/pacing.hpp"
#include "launch/boot.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "pc/dos.hpp"
#include "pc/dos_file.hpp"
#include "pc/machine.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint64_t> seen;  // each reading that changed, with the clock

void note(std::uint64_t what) {
  seen.push_back(pc::machine().clock.now_ns());
  seen.push_back(what);
}

void push_host_input() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 10;
  m.motion.y = 10;
  SDL_PushEvent(&m);
  m.motion.x = 400;
  m.motion.y = 300;
  SDL_PushEvent(&m);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  SDL_PushEvent(&b);
}

// Notes every key and every change of the mouse until it reads q; the host's
// input comes right after the mode set, the script's a little later.
void note_keys_and_mouse_until_q() {
  seen.clear();
  note(std::uint64_t(pc::dos_time()));
  zelbrock::initscrn(19);
  if (SDL_WasInit(SDL_INIT_VIDEO)) push_host_input();
  std::uint64_t last_mouse = ~0ull;
  for (;;) {
    if (zelbrock::kbhit()) {
      int c = zelbrock::getch();
      note(std::uint64_t(c));
      if (c == 'q') break;
    }
    zelbrock::readmousediff();
    std::uint64_t mouse = std::uint64_t(zelbrock::buttonpressed()) << 48 |
                          std::uint64_t(std::uint16_t(zelbrock::mousex())) << 32 |
                          std::uint64_t(std::uint16_t(zelbrock::mousediff.deltax)) << 16 |
                          std::uint16_t(zelbrock::mousediff.deltay);
    if (mouse != last_mouse) note(mouse), last_mouse = mouse;
  }
  pc::dos_fclose(pc::dos_fopen("SEEN.TXT", "w"));  // where the program's saves go
  zelbrock::initscrn(3);
}

const char* const kScript =
    "wait 30ms\nkeydown 1E 1E61\nwait 600ms\nkeyup 1E\n"  // a, and its repeats
    "mouse move 12 -4\nmouse point 500 20\nwait 5ms\nmouse buttons 1\nwait 1ms\nmouse buttons 0\n"
    "jump 40ms\nsnap replayed\nwait 20ms\nkey q\n";

int run_window(const std::vector<std::string>& options) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::vector<char*> argv{const_cast<char*>("zelbrock")};
  for (const auto& o : options) argv.push_back(const_cast<char*>(o.c_str()));
  return launch::run_window(int(argv.size()), argv.data(), note_keys_and_mouse_until_q);
}

TEST(WindowReplay, TheScriptDrivesThePcAsHeadlessAndTheHostIsLeftOut) {
  std::ofstream("replay.zbs") << kScript;
  char* headless_argv[] = {const_cast<char*>("zelbrock-headless"),
                           const_cast<char*>("replay.zbs"), nullptr};
  testing::internal::CaptureStderr();
  ASSERT_EQ(launch::run_headless(2, headless_argv, note_keys_and_mouse_until_q), 0);
  testing::internal::GetCapturedStderr();
  const std::vector<std::uint64_t> headless = seen;
  ASSERT_GT(headless.size(), 10u);  // a, its repeats, the mouse, q
  fs::remove("replayed.png");
  fs::remove("replayed.raw");

  const char* xdg_data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(xdg_data, nullptr);
  const fs::path players_own = fs::path(xdg_data) / "zelbrock" / "SEEN.TXT";
  fs::remove(players_own);
  fs::remove("SEEN.TXT");
  EXPECT_EQ(run_window({"--replay", "replay.zbs"}), 0);
  EXPECT_TRUE(seen == headless) << seen.size() / 2 << " readings, headless "
                                << headless.size() / 2;
  EXPECT_FALSE(fs::exists("replayed.png")) << "a snap line writes nothing in the window";
  // The replay's saves go to a scratch directory: never to the player's
  // own save directory, nor to where zelbrock-headless keeps them.
  EXPECT_FALSE(fs::exists("SEEN.TXT"));
  EXPECT_FALSE(fs::exists(players_own));
}

// The host's events wake the window's sleep however fast they come (a
// mouse sends a thousand a second); the program still runs no further ahead
// of real time than the window's pacing lets it.
struct {
  std::uint64_t emulated_ns = 0, real_ns = 0;
} paced;

void poll_while_the_host_sends_motion() {
  zelbrock::initscrn(19);
  const std::uint64_t emulated_start = pc::machine().clock.now_ns();
  const std::uint64_t real_start = front::real_now_ns();
  std::atomic<bool> stop{false};
  std::thread host([&stop] {
    for (int i = 0; i < 1000 && !stop; ++i) {
      SDL_Event m{};
      m.type = SDL_MOUSEMOTION;
      m.motion.x = 100 + i % 200;
      m.motion.y = 100;
      SDL_PushEvent(&m);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  while (front::real_now_ns() - real_start < 300'000'000) zelbrock::counter();
  stop = true;
  host.join();
  paced.emulated_ns = pc::machine().clock.now_ns() - emulated_start;
  paced.real_ns = front::real_now_ns() - real_start;
  zelbrock::initscrn(3);
}

TEST(WindowReplay, FastHostEventsDoNotHurryTheProgram) {
  std::ofstream("paced.zbs") << "wait 10s\nend\n";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  char name[] = "zelbrock", replay[] = "--replay", file[] = "paced.zbs";
  char* argv[] = {name, replay, file, nullptr};
  EXPECT_EQ(launch::run_window(3, argv, poll_while_the_host_sends_motion), 0);
  EXPECT_LT(paced.emulated_ns, paced.real_ns + 100'000'000)
      << "emulated " << paced.emulated_ns << " ns in " << paced.real_ns << " ns";
}

// The title says what runs and how to leave it; the desktop's arrow stays,
// as the host's pointer moves nothing of the PC's.
struct {
  std::string title;
  int arrow = -1;
} during;

void note_the_title_until_the_end() {
  zelbrock::initscrn(19);
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 100 && !window; ++id) window = SDL_GetWindowFromID(id);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = w / 2;
  m.motion.y = h / 2;
  SDL_PushEvent(&m);
  for (;;) {  // until the script's end
    zelbrock::kbhit();
    during.title = SDL_GetWindowTitle(window);
    during.arrow = SDL_ShowCursor(SDL_QUERY);
  }
}

TEST(WindowReplay, TheTitleSaysAReplayRunsAndHowToLeaveIt) {
  std::ofstream("title.zbs") << "wait 300ms\nend\n";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  char arg0[] = "zelbrock", replay[] = "--replay", script[] = "title.zbs";
  char* argv[] = {arg0, replay, script, nullptr};
  EXPECT_EQ(launch::run_window(3, argv, note_the_title_until_the_end), 0);
  EXPECT_EQ(during.title, "Zelbrock - replay of title.zbs (close the window to leave)");
  EXPECT_EQ(during.arrow, SDL_ENABLE);
}

TEST(WindowReplay, ABadScriptOrRecordWithReplayStopsBeforeTheRun) {
  std::ofstream("bad.zbs") << "key a\nleap\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_window({"--replay", "bad.zbs"}), 2);
  EXPECT_EQ(run_window({"--replay", "missing.zbs"}), 2);
  EXPECT_EQ(run_window({"--replay", "bad.zbs", "--record", "out.zbs"}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("bad.zbs:2: unknown command 'leap'"), std::string::npos) << err;
  EXPECT_NE(err.find("zelbrock: cannot read the script missing.zbs"), std::string::npos) << err;
  EXPECT_NE(err.find("cannot be used together"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists("out.zbs"));
}

}  // namespace

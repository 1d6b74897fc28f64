// Runs programs in the window front under SDL's offscreen video driver, the
// host's input arriving as SDL events that the program itself queues.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "front/view.hpp"
#include "launch/boot.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "pc/dos_file.hpp"
#include "pc/machine.hpp"
#include "pc/vga.hpp"
#include "pushed_events.hpp"

namespace {

using namespace zb_window_test;

namespace fs = std::filesystem;

int run_in_window(pc::Program program, const char* video_driver = "offscreen") {
  setenv("SDL_VIDEODRIVER", video_driver, 1);
  char name[] = "window_tests";
  char save_here[] = "--save-dir=.";  // screenshots too, with no pictures directory
  char* argv[] = {name, save_here, nullptr};
  return launch::run_window(2, argv, program);
}

// Polls the clock tick as a game's wait loop does, letting the front handle
// the queued events meanwhile.
void wait_ticks(int ticks) {
  uint16_t start = zelbrock::counter();
  while (uint16_t(zelbrock::counter() - start) < ticks) {
  }
}

SDL_Window* the_window() {
  for (Uint32 id = 1; id < 100; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// --- a program that draws, shows the driver's cursor and takes screenshots ---

struct {
  int mode_in_graphics = -1, mode_at_end = -1;
  bool vmem_kept = false;
} drawn;

void draw_and_screenshot() {
  zelbrock::initscrn(19);
  drawn.mode_in_graphics = zelbrock::csmode();
  unsigned char* vmem = zelbrock::frame_buffer();
  for (int i = 0; i < pc::kScreenBytes; ++i) vmem[i] = static_cast<unsigned char>(i % 251);
  std::vector<unsigned char> copy(vmem, vmem + pc::kScreenBytes);
  zelbrock::showmouse(1);
  wait_ticks(3);  // presented meanwhile, with the cursor over it
  push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12);
  push_key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12);
  wait_ticks(2);
  drawn.vmem_kept = std::memcmp(vmem, copy.data(), copy.size()) == 0;
  zelbrock::kbhit();
  zelbrock::initscrn(3);
  drawn.mode_at_end = zelbrock::csmode();
}

TEST(WindowRun, OffscreenProgramSetsMode19DrawsAndEndsWithStatus0) {
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    if (entry.path().filename().string().rfind("zelbrock-", 0) == 0) fs::remove(entry.path());
  { std::FILE* taken = std::fopen("zelbrock-0001.png", "wb"); std::fclose(taken); }

  EXPECT_EQ(run_in_window(&draw_and_screenshot), 0);
  EXPECT_EQ(drawn.mode_in_graphics, 19);
  EXPECT_EQ(drawn.mode_at_end, 3);
  EXPECT_TRUE(drawn.vmem_kept) << "the driver's cursor is only ever in the presented image";
  // F12 wrote the screen under a fresh name, a paletted PNG of 320 x 200.
  EXPECT_EQ(fs::file_size("zelbrock-0001.png"), 0u);
  ASSERT_TRUE(fs::exists("zelbrock-0002.png"));
  std::FILE* png = std::fopen("zelbrock-0002.png", "rb");
  unsigned char head[26] = {};
  ASSERT_EQ(std::fread(head, 1, sizeof head, png), sizeof head);
  std::fclose(png);
  EXPECT_EQ(std::memcmp(head + 1, "PNG", 3), 0);
  EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 320);  // IHDR width
  EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 200);  // height
  EXPECT_EQ(head[25], 3);  // colour type: palette
}

// SDL_RENDER_DRIVER draws through an SDL renderer instead of the window
// surface: the same program, presented at two sizes.
void draw_at_two_sizes() {
  zelbrock::initscrn(19);
  unsigned char* vmem = zelbrock::frame_buffer();
  for (int i = 0; i < pc::kScreenBytes; ++i) vmem[i] = static_cast<unsigned char>(i % 199);
  zelbrock::showmouse(1);
  wait_ticks(2);
  SDL_SetWindowSize(the_window(), 1000, 1000);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  SDL_PushEvent(&resized);
  for (int i = 0; i < 5000; ++i) vmem[i] = 7;
  wait_ticks(2);
  zelbrock::initscrn(3);
}

TEST(WindowRun, ARendererAskedForDrawsToo) {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  int status = run_in_window(&draw_at_two_sizes);
  unsetenv("SDL_RENDER_DRIVER");
  EXPECT_EQ(status, 0);
}

// --- no display ---------------------------------------------------------------

int mode_without_display = -1;

void set_mode_19_without_display() {
  zelbrock::initscrn(19);
  mode_without_display = zelbrock::csmode();
}

// The program then prints its own message and returns; the status tells.
TEST(WindowRun, WithoutADisplayMode19FailsTextModeStaysAndTheStatusIs1) {
  EXPECT_EQ(run_in_window(&set_mode_19_without_display, "nonexistent"), 1);
  EXPECT_EQ(mode_without_display, 3);
}

// Unasked, SDL would fall back to its offscreen driver: a game nobody sees.
TEST(WindowRun, WithNoDriverAskedForAndNoDisplayNothingInvisibleOpens) {
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a console display (KMSDRM) may open here";
  const char* saved[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<std::string, std::string>> restore;
  for (const char* name : saved)
    if (const char* value = std::getenv(name)) restore.emplace_back(name, value);
  for (const char* name : saved) unsetenv(name);
  char arg0[] = "window_tests", save_here[] = "--save-dir=.";
  char* argv[] = {arg0, save_here, nullptr};
  mode_without_display = -1;
  int status = launch::run_window(2, argv, &set_mode_19_without_display);
  for (const auto& [name, value] : restore) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(mode_without_display, 3);
}

void wait_for_key_in_text_mode() { zelbrock::getch(); }

TEST(WindowRun, AKeyWaitInTextModeEndsTheRunInsteadOfHanging) {
  EXPECT_EQ(run_in_window(&wait_for_key_in_text_mode), 3);
}

// --- keyboard -------------------------------------------------------------------

std::vector<int> keys_read;

void read_keys_until_esc() {
  keys_read.clear();
  zelbrock::initscrn(19);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_A, 'a');
  push_text("a");
  push_key(SDL_KEYDOWN, SDL_SCANCODE_A, 'a', KMOD_NONE, 1);  // the host's repeat
  push_text("a");
  push_key(SDL_KEYUP, SDL_SCANCODE_A, 'a');
  push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12);  // taken by the front
  push_key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT);
  push_key(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_SLASH, '/', KMOD_LSHIFT);
  push_text("?");
  push_key(SDL_KEYUP, SDL_SCANCODE_SLASH, '/', KMOD_LSHIFT);
  push_key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  push_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  while (keys_read.size() < 10) {
    keys_read.push_back(zelbrock::getch());
    if (keys_read.back() == 27) break;
  }
  zelbrock::initscrn(3);
}

TEST(WindowRun, HostKeysReachGetchAsPcKeys) {
  EXPECT_EQ(run_in_window(&read_keys_until_esc), 0);
  EXPECT_EQ(keys_read, (std::vector<int>{'a', 0, 72, '?', 27}));
}

// --- mouse ----------------------------------------------------------------------

struct {
  int x = -1, y = -1, dx = 0, dy = 0, expected_dx = 0, buttons_down = -1, buttons_up = -1;
  int expected_x = 0, expected_y = 0;
} pointer;

void follow_the_pointer() {
  zelbrock::initscrn(19);
  int w = 0, h = 0;
  if (SDL_Window* window = the_window()) SDL_GetWindowSize(window, &w, &h);
  front::ViewRect view = front::fit_viewport(w, h);
  auto at = [&](int x, int y) { return front::mickey_point(view, x, y); };
  push_motion(w / 2, h / 2);
  wait_ticks(1);
  pointer.x = zelbrock::mousex();
  pointer.y = zelbrock::mousey();
  pointer.expected_x = front::driver_point(at(w / 2, h / 2)).x / 2;
  pointer.expected_y = front::driver_point(at(w / 2, h / 2)).y;
  zelbrock::readmousediff();
  push_motion(w / 2 + 100, h / 2 - 50);
  wait_ticks(1);
  zelbrock::readmousediff();
  pointer.dx = zelbrock::mousediff.deltax;
  pointer.dy = zelbrock::mousediff.deltay;
  pointer.expected_dx = int(at(w / 2 + 100, 0).x - at(w / 2, 0).x);
  push_button(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  wait_ticks(1);
  pointer.buttons_down = zelbrock::buttonpressed();
  push_button(SDL_MOUSEBUTTONUP, w / 2, h / 2);
  wait_ticks(1);
  pointer.buttons_up = zelbrock::buttonpressed();
  zelbrock::initscrn(3);
}

TEST(WindowRun, HostPointerMovesTheDriversPointerAndCountsMickeys) {
  EXPECT_EQ(run_in_window(&follow_the_pointer), 0);
  EXPECT_EQ(pointer.x, 160);  // the middle of the window is the middle of the screen
  EXPECT_EQ(pointer.y, 100);
  EXPECT_EQ(pointer.x, pointer.expected_x);
  EXPECT_EQ(pointer.y, pointer.expected_y);
  EXPECT_GT(pointer.dx, 0);
  EXPECT_EQ(pointer.dx, pointer.expected_dx);
  EXPECT_LT(pointer.dy, 0);
  EXPECT_EQ(pointer.buttons_down, 1);
  EXPECT_EQ(pointer.buttons_up, 0);
}

// Without capture only motion over the picture counts: the pointer crossing
// the bars or coming back in somewhere else moves nothing.
struct {
  int dy_inside = 0, dx_over_bars = -1, dy_leaving = -1, dx_coming_back = -1, x_after = -1, dx_inside = 0,
      expected_dx_inside = -1;
} crossing;

void cross_the_window() {
  zelbrock::initscrn(19);
  SDL_Window* window = the_window();
  SDL_SetWindowSize(window, 1280, 720);  // bars of 160 left and right
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  SDL_PushEvent(&resized);
  auto mickeys = [] {
    wait_ticks(1);
    zelbrock::readmousediff();
    return std::pair{int(zelbrock::mousediff.deltax), int(zelbrock::mousediff.deltay)};
  };
  push_motion(640, 360);
  mickeys();
  push_motion(640, 700);
  crossing.dy_inside = mickeys().second;
  push_motion(100, 360);  // into the left bar
  push_motion(20, 360);
  crossing.dx_over_bars = mickeys().first;
  push_motion(640, 715);   // back over the picture far away: a fresh start
  // Leaving at the bottom: SDL reports a last motion to the window's edge,
  // then the leave.
  push_motion(640, 719);
  SDL_Event left{};
  left.type = SDL_WINDOWEVENT;
  left.window.event = SDL_WINDOWEVENT_LEAVE;
  SDL_PushEvent(&left);
  push_motion(640, 800);   // below the window, as when dragging out of it
  crossing.dy_leaving = mickeys().second;
  push_motion(1100, 300);  // in again on the right: no jump
  crossing.dx_coming_back = mickeys().first;
  crossing.x_after = zelbrock::mousex();
  push_motion(1110, 300);
  crossing.dx_inside = mickeys().first;
  front::ViewRect view = front::fit_viewport(1280, 720);
  crossing.expected_dx_inside =
      int(front::mickey_point(view, 1110, 300).x - front::mickey_point(view, 1100, 300).x);
  zelbrock::initscrn(3);
}

TEST(WindowRun, OnlyMotionOverThePictureCounts) {
  EXPECT_EQ(run_in_window(&cross_the_window), 0);
  EXPECT_GT(crossing.dy_inside, 0);
  EXPECT_EQ(crossing.dx_over_bars, 0);
  EXPECT_EQ(crossing.dy_leaving, 0);
  EXPECT_EQ(crossing.dx_coming_back, 0);
  EXPECT_EQ(crossing.x_after, (1100 - 160) * 320 / 960);  // the pointer is where the host's is
  EXPECT_GT(crossing.dx_inside, 0);
  EXPECT_EQ(crossing.dx_inside, crossing.expected_dx_inside);
}

// --- one arrow ------------------------------------------------------------------------

void push_window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

void resize_the_window(int w, int h) {
  SDL_SetWindowSize(the_window(), w, h);
  push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
}

// The desktop's arrow (SDL_ShowCursor) after each step.
std::vector<std::pair<std::string, int>> arrows;

void note_the_arrow(const char* what) {
  wait_ticks(1);
  arrows.emplace_back(what, SDL_ShowCursor(SDL_QUERY));
}

void point_at_the_picture_and_the_bars() {
  arrows.clear();
  zelbrock::initscrn(19);
  resize_the_window(1280, 720);  // bars of 160 left and right
  push_motion(640, 360);
  note_the_arrow("over the picture, where a menu draws its own pointer");
  zelbrock::showmouse(1);
  note_the_arrow("over the picture, the driver's cursor shown");
  zelbrock::showmouse(0);
  push_motion(20, 360);
  note_the_arrow("over a bar");
  push_motion(640, 360);
  note_the_arrow("over the picture again");
  zelbrock::turnoffmouse();
  note_the_arrow("over the picture, the driver disabled");
  zelbrock::initscrn(3);
}

void point_at_the_picture() {
  arrows.clear();
  zelbrock::initscrn(19);
  int w = 0, h = 0;
  SDL_GetWindowSize(the_window(), &w, &h);
  push_motion(w / 2, h / 2);
  note_the_arrow("over the picture, with no mouse driver");
  zelbrock::initscrn(3);
}

// Over the picture the pointer is the PC's, drawn by its driver or by the
// program, or none: the desktop's arrow would be a second one.
TEST(WindowRun, TheDesktopsArrowShowsOnlyWhereThePcsMouseDoesNotFollowIt) {
  using Arrows = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(run_in_window(&point_at_the_picture_and_the_bars), 0);
  EXPECT_EQ(arrows, (Arrows{{"over the picture, where a menu draws its own pointer", SDL_DISABLE},
                            {"over the picture, the driver's cursor shown", SDL_DISABLE},
                            {"over a bar", SDL_ENABLE},
                            {"over the picture again", SDL_DISABLE},
                            {"over the picture, the driver disabled", SDL_ENABLE}}));

  char arg0[] = "window_tests", no_mouse[] = "--no-mouse", save_here[] = "--save-dir=.";
  char* argv[] = {arg0, no_mouse, save_here, nullptr};
  EXPECT_EQ(launch::run_window(3, argv, &point_at_the_picture), 0);
  EXPECT_EQ(arrows, (Arrows{{"over the picture, with no mouse driver", SDL_ENABLE}}));
}

// A new size moves the picture under a desktop pointer that stays put: the
// driver's pointer goes where it now points, and no motion is counted.
struct {
  int x_before = -1, x_after = -1, y_after = -1, expected_x = -2, expected_y = -2;
  int dx = -1, dy = -1;
} still;

void resize_under_a_still_pointer() {
  zelbrock::initscrn(19);
  SDL_WarpMouseInWindow(the_window(), 300, 200);  // where SDL sees the desktop's pointer
  wait_ticks(1);
  zelbrock::readmousediff();
  still.x_before = zelbrock::mousex();
  resize_the_window(1280, 720);
  wait_ticks(1);
  still.x_after = zelbrock::mousex();
  still.y_after = zelbrock::mousey();
  zelbrock::readmousediff();
  still.dx = zelbrock::mousediff.deltax;
  still.dy = zelbrock::mousediff.deltay;
  front::DriverPoint expected =
      front::driver_point(front::mickey_point(front::fit_viewport(1280, 720), 300, 200));
  still.expected_x = expected.x / 2;
  still.expected_y = expected.y;
  zelbrock::initscrn(3);
}

TEST(WindowRun, AfterANewSizeThePointerIsWhereTheDesktopsPointsAtTheNewPicture) {
  EXPECT_EQ(run_in_window(&resize_under_a_still_pointer), 0);
  EXPECT_NE(still.x_before, still.expected_x) << "the picture moved under the pointer";
  EXPECT_EQ(still.x_after, still.expected_x);
  EXPECT_EQ(still.y_after, still.expected_y);
  EXPECT_EQ(still.dx, 0);
  EXPECT_EQ(still.dy, 0);
}

// --- notices ----------------------------------------------------------------------------

// A notice lies across the bottom of the picture in the window, and never in
// video memory: the window's surface is darkened there, the screen is not.
struct {
  std::uint32_t top = 0, bottom = 0;
  bool vmem_kept = false;
} noticed;

std::uint32_t window_pixel(int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(the_window());
  if (!s || s->format->BytesPerPixel != 4) return 0;
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

void show_a_notice(void (*cause)()) {
  zelbrock::initscrn(19);
  unsigned char* vmem = zelbrock::frame_buffer();
  std::memset(vmem, 15, pc::kScreenBytes);  // white
  wait_ticks(2);
  cause();
  wait_ticks(2);
  int w = 0, h = 0;
  SDL_GetWindowSize(the_window(), &w, &h);
  noticed.top = window_pixel(1, 1);
  noticed.bottom = window_pixel(1, h - 2);
  noticed.vmem_kept = std::all_of(vmem, vmem + pc::kScreenBytes, [](unsigned char c) { return c == 15; });
  zelbrock::initscrn(3);
}

TEST(WindowRun, AScreenshotOrALostSaveIsSaidInANoticeOverThePicture) {
  struct Case {
    const char* what;
    pc::Program program;
    const char* on_stderr;
  };
  const Case cases[] = {
      {"F12", [] { show_a_notice([] {
         push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12);
         push_key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12);
       }); },
       "zelbrock: screenshot "},
      // A directory in the way of the table's new copy: the save is lost.
      {"a lost save", [] { show_a_notice([] { pc::dos_fopen("HSCR.NEW", "w"); }); },
       "HSCR.NEW: Is a directory"},
  };
  fs::create_directory("HSCR.NEW");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    noticed = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_in_window(c.program), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.on_stderr), std::string::npos) << err;
    EXPECT_EQ(noticed.top, 0xFFFFFFu);
    EXPECT_NE(noticed.bottom, 0u);
    EXPECT_LT(noticed.bottom & 0xFF, 0x80u) << std::hex << noticed.bottom << ": darkened";
    EXPECT_TRUE(noticed.vmem_kept);
  }
  fs::remove("HSCR.NEW");
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    if (entry.path().filename().string().rfind("zelbrock-", 0) == 0) fs::remove(entry.path());
}

// --- the focus pause ----------------------------------------------------------------

struct {
  std::uint64_t paused_emulated = 0, paused_real = 0, after_emulated = 0, after_real = 0;
} focus;

void push_focus(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  if (SDL_Window* w = the_window()) e.window.windowID = SDL_GetWindowID(w);
  SDL_PushEvent(&e);
}

std::uint64_t real_ns() {
  return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
}

void lose_and_regain_focus() {
  zelbrock::initscrn(19);
  wait_ticks(1);
  std::uint64_t emulated = pc::machine().clock.now_ns(), real = real_ns();
  push_focus(SDL_WINDOWEVENT_FOCUS_LOST);
  // The player comes back after 400 ms; meanwhile the PC stands still.
  std::thread player([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    push_focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  wait_ticks(2);
  focus.paused_emulated = pc::machine().clock.now_ns() - emulated;
  focus.paused_real = real_ns() - real;
  player.join();
  emulated = pc::machine().clock.now_ns();
  real = real_ns();
  wait_ticks(4);  // the clock runs with real time again
  focus.after_emulated = pc::machine().clock.now_ns() - emulated;
  focus.after_real = real_ns() - real;
  zelbrock::initscrn(3);
}

TEST(WindowRun, LosingTheFocusStopsTheClockAndGainingItStartsItAgain) {
  EXPECT_EQ(run_in_window(&lose_and_regain_focus), 0);
  constexpr std::uint64_t kTick = 54'925'494, kMs = 1'000'000;
  EXPECT_GE(focus.paused_real, 400 * kMs + kTick);
  EXPECT_LT(focus.paused_emulated + 300 * kMs, focus.paused_real)
      << "no time passed for the PC while paused";
  EXPECT_GE(focus.after_emulated, 3 * kTick);
  EXPECT_LT(focus.after_emulated, 4 * kTick + 200 * kMs) << "no jump to catch up with the pause";
  EXPECT_GE(focus.after_real + 20 * kMs, focus.after_emulated);
}

bool ran_on_unfocused = false;

void lose_focus_with_the_pause_off() {
  zelbrock::initscrn(19);
  push_focus(SDL_WINDOWEVENT_FOCUS_LOST);
  wait_ticks(2);
  ran_on_unfocused = true;
  zelbrock::initscrn(3);
}

TEST(WindowRun, NoFocusPauseKeepsThePcRunning) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  char arg0[] = "window_tests", arg1[] = "--no-focus-pause", save_here[] = "--save-dir=.";
  char* argv[] = {arg0, arg1, save_here, nullptr};
  ran_on_unfocused = false;
  // Should the pause hold the PC after all, the window is closed instead
  // (the run's SDL_Quit takes the timer away).
  auto close_window = [](Uint32, void*) -> Uint32 {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
  };
  SDL_InitSubSystem(SDL_INIT_TIMER);
  SDL_AddTimer(3000, close_window, nullptr);
  EXPECT_EQ(launch::run_window(3, argv, &lose_focus_with_the_pause_off), 0);
  EXPECT_TRUE(ran_on_unfocused);
}

// --- closing the window -----------------------------------------------------------

bool ran_past_the_close = false;

void close_and_keep_polling() {
  ran_past_the_close = false;
  zelbrock::initscrn(19);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  wait_ticks(100);  // about 5.5 s if the close were not seen
  ran_past_the_close = true;
}

TEST(WindowRun, ClosingTheWindowEndsTheRunAtOnceWithStatus0) {
  EXPECT_EQ(run_in_window(&close_and_keep_polling), 0);
  EXPECT_FALSE(ran_past_the_close);
}

}  // namespace

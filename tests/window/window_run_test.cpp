// Runs programs in the window front under SDL's offscreen video driver, the
// host's input arriving as SDL events that the program itself queues.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "pc/boot.hpp"
#include "pc/vga.hpp"
#include "pc/window_view.hpp"

namespace {

namespace fs = std::filesystem;

// Returns the exit status of pc::run_window, which the tests check. SDL picks its video driver
// from the environment when video starts, so the variable has to be set before the call; a name
// that SDL does not know stands for a host without a display.
int run_in_window(pc::Program program, const char* video_driver = "offscreen") {
  setenv("SDL_VIDEODRIVER", video_driver, 1);
  char name[] = "window_tests";
  char save_here[] = "--save-dir=.";  // screenshots too, with no pictures directory
  char* argv[] = {name, save_here, nullptr};
  return pc::run_window(2, argv, program);
}

// Polls the clock tick as a game's wait loop does, letting the front handle
// the queued events meanwhile.
void wait_ticks(int ticks) {
  uint16_t start = zelbrock::counter();
  // The cast cuts the difference to 16 bits, so a counter that wraps does no harm: from 65534 to 1
  // counts as 3 ticks.
  while (uint16_t(zelbrock::counter() - start) < ticks) {
  }
}

// Only queues the event; the front sees it when the program next lets it handle events. A pushed
// key brings no text event of its own, so callers add push_text where a real host would send a
// character.
void push_key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
              Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the field holds; the zeroed event supplies the terminator.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

// The front makes the window, so a program under test has to look it up by id. The result is null
// if no id from 1 to 99 has a window.
SDL_Window* the_window() {
  for (Uint32 id = 1; id < 100; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// --- a program that draws, shows the driver's cursor and takes screenshots ---

struct {
  // Starts at -1, so a program that never got this far fails the checks.
  int mode_in_graphics = -1, mode_at_end = -1;
  bool vmem_kept = false;
} drawn;

// Runs inside run_window and leaves its findings in `drawn`, which the test reads after the run
// has ended.
void draw_and_screenshot() {
  zelbrock::initscrn(19);
  drawn.mode_in_graphics = zelbrock::csmode();
  unsigned char* vmem = zelbrock::frame_buffer();
  // 251 does not divide the 320-pixel row, so neighbouring rows differ: pixel 0 holds 0, and pixel
  // 320, just below it, holds 69.
  for (int i = 0; i < pc::kScreenBytes; ++i) vmem[i] = static_cast<unsigned char>(i % 251);
  std::vector<unsigned char> copy(vmem, vmem + pc::kScreenBytes);
  zelbrock::showmouse(1);
  wait_ticks(3);  // presented meanwhile, with the cursor over it
  push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12);
  push_key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12);
  wait_ticks(2);
  // Compared before the mode changes, while the picture under test is still current.
  drawn.vmem_kept = std::memcmp(vmem, copy.data(), copy.size()) == 0;
  zelbrock::kbhit();
  zelbrock::initscrn(3);
  drawn.mode_at_end = zelbrock::csmode();
}

TEST(WindowRun, OffscreenProgramSetsMode19DrawsAndEndsWithStatus0) {
  // Clears screenshots of earlier runs, since an old zelbrock-0002.png would make the check below
  // pass without F12. The empty 0001 then occupies the first name, and its size of 0 afterwards
  // proves that it was not overwritten.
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
  // 26 bytes reach through the 8-byte signature and the chunk's length and type to the IHDR
  // fields: width at 16, height at 20, colour type at 25.
  unsigned char head[26] = {};
  ASSERT_EQ(std::fread(head, 1, sizeof head, png), sizeof head);
  std::fclose(png);
  EXPECT_EQ(std::memcmp(head + 1, "PNG", 3), 0);
  // PNG numbers are big-endian: 320 is stored as 0, 0, 1, 64, and 1 << 8 | 64 gives 320.
  EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 320);  // IHDR width
  EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 200);  // height
  EXPECT_EQ(head[25], 3);  // colour type: palette
}

// --- no display ---------------------------------------------------------------

int mode_without_display = -1;

void set_mode_19_without_display() {
  zelbrock::initscrn(19);
  mode_without_display = zelbrock::csmode();
}

// The missing display fails only the mode change; the program carries on, finds itself in mode 3
// and ends normally with status 0.
TEST(WindowRun, WithoutADisplayMode19FailsAndTextModeStays) {
  EXPECT_EQ(run_in_window(&set_mode_19_without_display, "nonexistent"), 0);
  EXPECT_EQ(mode_without_display, 3);
}

void wait_for_key_in_text_mode() { zelbrock::getch(); }

// Here 3 is the exit status, not the text mode; it differs from the 0 of a program that returns
// normally.
TEST(WindowRun, AKeyWaitInTextModeEndsTheRunInsteadOfHanging) {
  EXPECT_EQ(run_in_window(&wait_for_key_in_text_mode), 3);
}

// --- keyboard -------------------------------------------------------------------

std::vector<int> keys_read;

// Queues the whole input before the first getch, so the order of the reads is the order of the
// events.
void read_keys_until_esc() {
  keys_read.clear();
  zelbrock::initscrn(19);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_A, 'a');
  push_text("a");
  // Neither the repeat nor its text may add a second 'a' to the keys read.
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
  // Esc ends the loop; the cap of ten stops it if unexpected keys keep coming without one.
  while (keys_read.size() < 10) {
    keys_read.push_back(zelbrock::getch());
    if (keys_read.back() == 27) break;
  }
  zelbrock::initscrn(3);
}

TEST(WindowRun, HostKeysReachGetchAsPcKeys) {
  EXPECT_EQ(run_in_window(&read_keys_until_esc), 0);
  // Up arrives as two reads, 0 and then 72. F12 and Shift leave nothing, and the shifted slash
  // arrives as the text's '?'.
  EXPECT_EQ(keys_read, (std::vector<int>{'a', 0, 72, '?', 27}));
}

// --- mouse ----------------------------------------------------------------------

struct {
  int x = -1, y = -1, dx = 0, dy = 0, expected_dx = 0, buttons_down = -1, buttons_up = -1;
  int expected_x = 0, expected_y = 0;
} pointer;

void push_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void push_button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Moves, then presses, then releases, with a tick after each step so that the front handles that
// event before the state is read.
void follow_the_pointer() {
  zelbrock::initscrn(19);
  // The window's size is asked for, not assumed, and the expected values are worked out from the
  // viewport fitted to it.
  int w = 0, h = 0;
  if (SDL_Window* window = the_window()) SDL_GetWindowSize(window, &w, &h);
  pc::ViewRect view = pc::fit_viewport(w, h);
  auto at = [&](int x, int y) { return pc::mickey_point(view, x, y); };
  push_motion(w / 2, h / 2);
  wait_ticks(1);
  pointer.x = zelbrock::mousex();
  pointer.y = zelbrock::mousey();
  // The driver counts 640 units across the 320 pixels of mode 19, so x is halved and y is not.
  pointer.expected_x = pc::driver_point(at(w / 2, h / 2)).x / 2;
  pointer.expected_y = pc::driver_point(at(w / 2, h / 2)).y;
  // Uses up the movement to the centre, so that the next reading holds only the second move.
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
  // Without this check, a movement and an expectation that were both 0 would pass as equal.
  EXPECT_GT(pointer.dx, 0);
  EXPECT_EQ(pointer.dx, pointer.expected_dx);
  EXPECT_LT(pointer.dy, 0);
  EXPECT_EQ(pointer.buttons_down, 1);
  EXPECT_EQ(pointer.buttons_up, 0);
}

// --- closing the window -----------------------------------------------------------

bool ran_past_the_close = false;

// The flag is set only if wait_ticks returns, so it stays false when the close ends the run inside
// the wait.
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

// The game itself in the window front (SDL's offscreen driver), played with
// input as a player's hardware delivers it: a click of zero length, and a
// pad (SDL's virtual joystick).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "front/view.hpp"
#include "front/window/pad.hpp"
#include "game/pieces.hpp"
#include "game/play.hpp"
#include "launch/boot.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/machine.hpp"
#include "shell/calibration.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"
#include "state/game_state.hpp"
#include "support/files.hpp"

namespace {

namespace fs = std::filesystem;

int run_in_window(pc::Program program) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL hands pad events only to a focused window unless told otherwise,
  // and an offscreen window never has the focus.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  char name[] = "window_tests", data[] = "--data-dir=.", save[] = "--save-dir=.";
  char* argv[] = {name, data, save, nullptr};
  return launch::run_window(3, argv, program, zelbrock::program_info());
}

// Closes the window after `ms` of real time: a test whose input was lost
// ends instead of waiting for ever.
void close_window_after(Uint32 ms) {
  SDL_InitSubSystem(SDL_INIT_TIMER);  // the run's SDL_Quit takes it away again
  SDL_AddTimer(ms, [](Uint32, void*) -> Uint32 {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
  }, nullptr);
}

SDL_Window* the_window() {
  for (Uint32 id = 1; id < 100; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// --- a click of zero length -------------------------------------------------------

void click_exit_at_once() {
  // The pointer goes over "Exit", and the button goes down and up in the
  // same moment, as a touchpad tap does, before the menu is even drawn.
  int w = 0, h = 0;
  SDL_GetWindowSize(the_window(), &w, &h);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  front::ViewRect view = front::fit_viewport(w, h);
  e.motion.x = view.x + (2 * 160 + 1) * view.w / 640;
  e.motion.y = view.y + (2 * 150 + 1) * view.h / 400;
  int x = e.motion.x, y = e.motion.y;
  SDL_PushEvent(&e);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event b{};
    b.type = type;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
  }
  zelbrock::main();
}

bool main_returned = false;

TEST(WindowGame, AClickOfZeroLengthChoosesAMenuOption) {
  ASSERT_NO_FATAL_FAILURE(zb_test::copy_data_files());
  close_window_after(10000);
  main_returned = false;
  EXPECT_EQ(run_in_window([] {
              zelbrock::initscrn(19);  // the window exists: events can be queued
              click_exit_at_once();
              main_returned = true;
            }),
            0);
  EXPECT_TRUE(main_returned) << "Exit was chosen, not the window closed";
}

// --- a pad ------------------------------------------------------------------------

TEST(PadInput, TheStickTakesADirectionPastHalfWayAndKeepsItToAThird) {
  struct Case {
    int value, was, direction;
  } cases[] = {
      {0, 0, 0},          {16383, 0, 0},      {16384, 0, 1},       {-16384, 0, -1},
      {12000, 1, 1},      {10922, 1, 0},      {-12000, -1, -1},    {-10922, -1, 0},
      {-20000, 1, -1},    {32767, -1, 1},     {12000, -1, 0},      {-32768, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front::PadInput::stick_direction(c.value, c.was), c.direction)
        << c.value << " " << c.was;
}

struct {
  zelbrock::shapetype first{}, landed{};
  bool was_square = false;
} pad_game;

void press(SDL_Joystick* pad, SDL_GameControllerButton button) {
  SDL_JoystickSetVirtualButton(pad, button, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  SDL_JoystickSetVirtualButton(pad, button, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void play_with_a_pad() {
  zelbrock::load_font("6x6.blf");
  zelbrock::initscrn(19);  // the window, and the pads with it
  zelbrock::zerox = 124;
  zelbrock::zeroy = 49;
  zelbrock::load_pictures();
  zelbrock::loadpic(zelbrock::backgpic[0], 3002, "backg1.pic");
  zelbrock::set_delay_size();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  if (!pad) return;
  // A first piece that turns (not the square): the game draws it as the
  // first number of the generator modulo 7.
  unsigned seed = 1;
  for (;; ++seed) {
    zelbrock::srand(seed);
    zelbrock::generate_shape(&pad_game.first, char(zelbrock::rand() % 7 + 1));
    zelbrock::shapetype turned = pad_game.first;
    turned.x = 3;  // where the pad puts it, one row down
    turned.y = 1;
    zelbrock::activeshape = turned;
    zelbrock::erase_map();
    zelbrock::rotate(+1);
    if (zelbrock::activeshape.chunkx[1] != turned.chunkx[1] ||
        zelbrock::activeshape.chunky[1] != turned.chunky[1])
      break;
  }
  zelbrock::srand(seed);
  // The player: once the first piece falls, left on the D-pad, then A
  // (turn clockwise), then Back (Esc: the game ends with the piece where
  // it hangs).
  std::thread player([pad] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    press(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    press(pad, SDL_CONTROLLER_BUTTON_A);
    press(pad, SDL_CONTROLLER_BUTTON_BACK);
  });
  zelbrock::play_pylorn(1);
  player.join();
  pad_game.landed = zelbrock::activeshape;
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  zelbrock::initscrn(3);
}

TEST(WindowGame, APadMovesAndTurnsAPiece) {
  ASSERT_NO_FATAL_FAILURE(zb_test::copy_data_files());
  close_window_after(20000);
  EXPECT_EQ(run_in_window(&play_with_a_pad), 0);
  ASSERT_EQ(pc::machine().vga.mode(), 3) << "Back ended the game";
  const zelbrock::shapetype& first = pad_game.first;
  const zelbrock::shapetype& landed = pad_game.landed;
  EXPECT_EQ(landed.type, first.type);
  EXPECT_EQ(landed.x, 3) << "one column left of where pieces enter";
  // Turned once clockwise: the cells of the first piece turned by the game.
  zelbrock::shapetype turned = first;
  turned.x = 3;
  turned.y = 1;
  zelbrock::activeshape = turned;
  zelbrock::erase_map();
  zelbrock::rotate(+1);
  for (int n = 0; n < first.numchunks; ++n) {
    EXPECT_EQ(landed.chunkx[n], zelbrock::activeshape.chunkx[n]) << n;
    EXPECT_EQ(landed.chunky[n], zelbrock::activeshape.chunky[n]) << n;
  }
}

}  // namespace

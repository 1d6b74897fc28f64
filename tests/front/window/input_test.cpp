// The window's mouse buttons as the PC receives them, seen through a
// recording of what reached it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "front/pacing.hpp"
#include "front/view.hpp"
#include "front/window/input.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/record.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Button changes with one host timestamp reach the PC at one moment, even
// when SDL hands them over in two looks at its queue with the program
// running between, and so do those that follow them within SDL's
// millisecond: the buttons pressed together, never the left alone first.
// The recording holds them so, and the replay sees the same.
TEST(WindowInput, HostButtonsOfOneTimestampReachThePcAsOneChange) {
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  fs::remove("buttons.zbs");
  std::string error;
  auto record = session::Recorder::create("buttons.zbs", false, error);
  ASSERT_TRUE(record) << error;
  record->start(pc::PowerOnSettings{});
  front::WindowInput input([](front::WindowInput::HostKey) {});
  const front::ViewRect view = front::fit_viewport(640, 400);
  auto press = [&](Uint8 button, Uint32 timestamp) {
    SDL_MouseButtonEvent e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.timestamp = timestamp;
    e.button = button;
    e.state = SDL_PRESSED;
    e.x = 320;
    e.y = 200;
    input.button(e, view);
  };
  auto read_buttons = [] {
    pc::machine().clock.advance(2'000'000);
    return pc::int33({0x03}).bx;
  };
  const Uint32 stamp = SDL_GetTicks() + 100'000;  // SDL's clock is not there yet
  const std::uint64_t real_start = front::real_now_ns();
  press(SDL_BUTTON_LEFT, stamp);
  EXPECT_EQ(read_buttons(), 0) << "the left waits for the rest of its millisecond";
  press(SDL_BUTTON_RIGHT, stamp);
  input.flush_waiting_input(real_start);  // the queue empty, its millisecond not over
  EXPECT_EQ(read_buttons(), 0);
  press(SDL_BUTTON_MIDDLE, stamp + 1);
  EXPECT_EQ(read_buttons(), 0);
  input.flush_waiting_input(front::real_now_ns() + 2'000'000);  // the millisecond over
  EXPECT_EQ(read_buttons(), 7);
  input.release_everything();
  EXPECT_EQ(read_buttons(), 0);
  record.reset();
  const std::string text = read_file("buttons.zbs");
  EXPECT_NE(text.find("mouse buttons 1\nmouse buttons 3\nmouse buttons 7\nwait "),
            std::string::npos)
      << text;
}

}  // namespace

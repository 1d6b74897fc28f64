// The settings screen on its own: what keys, pad controls and clicks do to
// the settings, what it says, and that it draws over the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/window/font.hpp"
#include "front/window/settings_screen.hpp"
#include "pc/vga.hpp"

namespace {

using front::SettingsScreen;

// Builds the defaults for a made-up program of three actions. Their order here gives the indices
// used below: 0 is Move left and 1 is Turn.
front::Settings settings() {
  pc::ProgramInfo info;
  info.actions = {{"move_left", "Move left", "Left"}, {"turn", "Turn", "x"}, {"pause", "Pause", "P"}};
  info.pad = {'x', 0, 'P'};
  return front::default_settings(info);
}

// The row of the screen labelled `label`.
int row_of(const SettingsScreen& screen, const std::string& label) {
  // A label that no row carries gives -1, so a caller must ask for one that exists.
  const auto rows = screen.rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].label == label) return int(i);
  return -1;
}

// Moves the choice down to `label` with the arrow key, as a player does.
void go_to(SettingsScreen& screen, const std::string& label) {
  // The limit of 40 presses stops a missing label from looping for ever; the assertion after the
  // loop then reports it.
  for (int i = 0; i < 40 && screen.rows()[std::size_t(screen.chosen())].label != label; ++i)
    screen.key("ArrowDown", false, 0);
  ASSERT_EQ(screen.rows()[std::size_t(screen.chosen())].label, label);
}

TEST(SettingsScreen, ValuesChangeWithTheArrowsAndBackToDefaultsUndoesThem) {
  // The screen writes its changes straight into `s`, so the test reads results there, and `s` has
  // to outlive the screen.
  front::Settings s = settings();
  SettingsScreen screen(s);
  EXPECT_EQ(screen.chosen(), 0);
  screen.key("ArrowRight", false, 0);
  EXPECT_EQ(s.picture, front::PictureMode::kInteger);
  screen.key("ArrowLeft", false, 0);
  // The first Left returns to the starting value, and the second steps past the start of the
  // choices and comes out at the last one.
  screen.key("ArrowLeft", false, 0);
  EXPECT_EQ(s.picture, front::PictureMode::kSquarePixels) << "round from the first";
  screen.key("ArrowDown", false, 0);
  screen.key("Enter", false, 0);
  EXPECT_TRUE(s.scanlines);
  go_to(screen, "Key repeat delay");
  // More presses than there are steps left: the delay starts at 500 ms and must stay at 1000,
  // unlike the picture choice, which goes round.
  for (int i = 0; i < 5; ++i) screen.key("ArrowRight", false, 0);
  EXPECT_EQ(s.typematic.delay_ms(), 1000) << "no further than the last step";
  screen.pad(front::kPadDpadDown, 0);
  screen.pad(front::kPadDpadRight, 0);
  // The rate is held in tenths, so 120 here is the "12.0 a second" shown in the row.
  EXPECT_EQ(s.typematic.tenths_per_second(), 120) << "a pad's D-pad works the list too";
  EXPECT_EQ(screen.rows()[std::size_t(screen.chosen())].value, "12.0 a second");
  screen.key("ArrowDown", false, 0);
  EXPECT_EQ(screen.rows()[std::size_t(screen.chosen())].label, "Move left") << "past the heading";

  // A window place that differs from the default shows that going back to defaults leaves it alone
  // while resetting the rest.
  const front::WindowPlace window{800, 600, 5, 5, 0, false};
  s.window = window;
  go_to(screen, "Back to defaults");
  screen.key("Enter", false, 0);
  front::Settings expected = settings();
  expected.window = window;
  EXPECT_EQ(s, expected);
  EXPECT_FALSE(screen.closed());
  screen.key("Escape", false, 0);
  EXPECT_TRUE(screen.closed());
}

TEST(SettingsScreen, BindingTakesTheNextKeyAndRefusesOneBoundElsewhere) {
  front::Settings s = settings();
  SettingsScreen screen(s);
  go_to(screen, "Move left");
  struct Step {
    const char* what;
    const char* code;  // pressed after Enter
    const char* said;  // part of the line under the list
    std::vector<std::string> keys;  // move left's keys afterwards
  };
  // The steps share one screen and one set of bindings, so their order matters: KeyJ, bound by the
  // first, must still be there after the three that bind nothing.
  const Step steps[] = {
      {"a free key", "KeyJ", "J now sends Left", {"ArrowLeft", "Numpad4", "KeyJ"}},
      {"turn's key", "KeyX", "X is bound to Turn (x) already", {"ArrowLeft", "Numpad4", "KeyJ"}},
      {"the window's own", "F11", "cannot be bound", {"ArrowLeft", "Numpad4", "KeyJ"}},
      {"F1 gives up", "F1", "Nothing bound", {"ArrowLeft", "Numpad4", "KeyJ"}},
  };
  for (const Step& step : steps) {
    screen.key("Enter", false, 1000);
    EXPECT_TRUE(screen.capturing()) << step.what;
    screen.key(step.code, false, 2000);
    EXPECT_FALSE(screen.capturing()) << step.what;
    // A substring is enough, so the rest of the message may change freely.
    EXPECT_NE(screen.message().find(step.said), std::string::npos) << step.what << ": " << screen.message();
    EXPECT_EQ(s.bindings.keys_of(0), step.keys) << step.what;
    EXPECT_FALSE(screen.closed()) << step.what;
  }
  // A pad control, then nothing for too long.
  screen.key("Enter", false, 0);
  screen.pad(front::kRightTrigger, 0);
  EXPECT_EQ(s.bindings.pad_action(front::kRightTrigger), 0);
  screen.key("Enter", false, 0);
  // Capturing began at time 0, so one nanosecond before the limit nothing happens, and the tick at
  // the limit itself ends it and returns true.
  EXPECT_FALSE(screen.tick(SettingsScreen::kCaptureNs - 1));
  EXPECT_TRUE(screen.tick(SettingsScreen::kCaptureNs));
  EXPECT_FALSE(screen.capturing());

  // Delete takes every key and pad control from the action; its place then
  // sends nothing.
  screen.key("Delete", false, 0);
  EXPECT_EQ(s.bindings.describe(0), "(none)");
  // ArrowLeft was a default key of this action. Once cleared it must not fall through to the PC as
  // its own Left key.
  EXPECT_EQ(s.bindings.route_key("ArrowLeft").kind, front::Bindings::KeyRoute::kNothing);
}

TEST(SettingsScreen, AClickChoosesAndChangesAndTheScreenDrawsOverThePicture) {
  front::Settings s = settings();
  SettingsScreen screen(s);
  const int picture = row_of(screen, "Picture"), turn = row_of(screen, "Turn");
  // Two pixels below the top of a row, so that the click falls inside it.
  auto y_of = [](int row) { return SettingsScreen::kListTop + row * front::kFontCellHeight + 2; };
  screen.click(100, y_of(picture), false);
  EXPECT_EQ(s.picture, front::PictureMode::kInteger);
  screen.click(100, y_of(picture), true);
  EXPECT_EQ(s.picture, front::PictureMode::kFourThree) << "the right button goes back";
  screen.click(100, y_of(turn), false);
  EXPECT_EQ(screen.chosen(), turn);
  EXPECT_TRUE(screen.capturing());
  // While a key is awaited, a click on the same row gives up and does not start a new wait.
  screen.click(100, y_of(turn), false);
  EXPECT_FALSE(screen.capturing()) << "a click gives up";
  screen.click(100, y_of(turn), true);
  EXPECT_EQ(s.bindings.describe(1), "(none)") << "the right button clears";

  // The picture starts fully white, so a low byte under 0x80 can come only from drawing.
  std::vector<std::uint32_t> image(pc::kScreenBytes, 0xFFFFFFFF);
  screen.draw(image.data());
  int dimmed = 0, white = 0;
  for (std::uint32_t p : image) {
    dimmed += (p & 0xFF) < 0x80;
    white += p == 0xFFFFFFFF;
  }
  EXPECT_GT(dimmed, pc::kScreenBytes * 3 / 4) << "the picture dimmed under the list";
  EXPECT_GT(white, 20) << "the title in white";
}

}  // namespace

// The player's bindings: which host key and pad control sends which PC key.
#include <gtest/gtest.h>

#include "front/bindings.hpp"
#include "front/settings.hpp"
#include "pc/scancodes.hpp"

namespace {

using front::Bindings;
using Route = Bindings::KeyRoute;
using Outcome = Bindings::Outcome;

// A program with a few actions of each kind: an arrow (two places), a
// letter, a shifted letter, Enter.
Bindings small_program() {
  return Bindings({{"move_left", "Move left", "Left"},
                   {"turn", "Turn", "x"},
                   {"pause", "Pause", "P"},
                   {"choose", "Choose", "Enter"},
                   {"nonsense", "Not a key", "Hyper"}},
                  pc::PadButtons{'x', 0, 'P'});
}

TEST(Bindings, DefaultsAreThePcKeysOwnPlacesAndThePadsKeys) {
  const Bindings b = small_program();
  ASSERT_EQ(b.actions().size(), 4u) << "an action whose key the PC lacks is left out";
  EXPECT_EQ(b.keys_of(0), (std::vector<std::string>{"ArrowLeft", "Numpad4"}));
  EXPECT_EQ(b.keys_of(1), (std::vector<std::string>{"KeyX"}));
  EXPECT_EQ(b.keys_of(2), (std::vector<std::string>{"KeyP"}));
  EXPECT_EQ(b.keys_of(3), (std::vector<std::string>{"Enter", "NumpadEnter"}));
  EXPECT_EQ(b.pad_of(0), (std::vector<int>{front::kPadDpadLeft, front::kLeftStickLeft}));
  EXPECT_EQ(b.pad_of(1), (std::vector<int>{front::kPadA}));
  EXPECT_EQ(b.pad_of(2), (std::vector<int>{front::kPadX}));
  EXPECT_EQ(b.pad_of(3), (std::vector<int>{front::kPadStart}));
  EXPECT_EQ(b.actions()[2].word, 0x1950) << "a pad sends the word of the key typed: P";
  // Every key sends what it sent before there were bindings.
  for (const char* code : {"ArrowLeft", "Numpad4", "KeyX", "KeyP", "Enter", "KeyQ", "F5"})
    EXPECT_EQ(b.route_key(code), Route{}) << code;
  EXPECT_TRUE(b.at_defaults());
}

// Binding, refusing and clearing, each followed by what the keys send.
TEST(Bindings, AKeyBoundElsewhereSendsThatPcKeyAndAKeyIsBoundOnce) {
  Bindings b = small_program();
  struct Case {
    const char* what;
    int action;
    const char* code;
    Outcome outcome;
    int other;
  };
  const Case cases[] = {
      {"a free key", 0, "KeyJ", Outcome::kBound, -1},
      {"the same again", 0, "KeyJ", Outcome::kAlready, 0},
      {"another action's key", 1, "KeyJ", Outcome::kTaken, 0},
      {"another action's default", 0, "KeyX", Outcome::kTaken, 1},
      {"the settings key", 0, "F1", Outcome::kReserved, -1},
      {"fullscreen", 0, "F11", Outcome::kReserved, -1},
      {"a lock key", 0, "CapsLock", Outcome::kReserved, -1},
      {"no such key", 0, "Hyper", Outcome::kReserved, -1},
  };
  for (const Case& c : cases) {
    const auto result = b.bind_key(c.action, c.code);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    if (c.other >= 0) {
      EXPECT_EQ(result.other, c.other) << c.what;
    }
  }
  EXPECT_EQ(b.route_key("KeyJ"), (Route{Route::kAction, pc::scan::kLeft}));
  EXPECT_EQ(b.action_of_key("KeyJ"), 0);
  EXPECT_EQ(b.route_key("ArrowLeft"), Route{}) << "the default stays beside it";

  // An action cleared: its keys send nothing, others keep theirs.
  b.clear(1);
  EXPECT_EQ(b.route_key("KeyX"), (Route{Route::kNothing, 0}));
  EXPECT_FALSE(b.pad_action(front::kPadA));
  EXPECT_EQ(b.bind_key(0, "KeyX").outcome, Outcome::kBound) << "a cleared key is free";
  EXPECT_EQ(b.route_key("KeyX"), (Route{Route::kAction, pc::scan::kLeft}));
  EXPECT_EQ(b.describe(0), "Left, Num 4, J, X, D-pad left, L stick left");
  EXPECT_EQ(b.describe(1), "(none)");

  // Pads: any control, once; the Guide button is the settings screen's.
  EXPECT_EQ(b.bind_pad(1, front::kRightTrigger).outcome, Outcome::kBound);
  EXPECT_EQ(b.pad_action(front::kRightTrigger), 1);
  EXPECT_EQ(b.bind_pad(1, front::kPadDpadLeft).outcome, Outcome::kTaken);
  EXPECT_EQ(b.bind_pad(1, front::kSettingsPadButton).outcome, Outcome::kReserved);

  EXPECT_FALSE(b.at_defaults());
  b.reset();
  EXPECT_TRUE(b.at_defaults());
  EXPECT_EQ(b.route_key("KeyJ"), Route{});
}

TEST(Bindings, PadControlsAndKeysHaveNamesBothWays) {
  for (int control = 0; control < front::kPadControls; ++control)
    EXPECT_EQ(front::pad_control_named(front::pad_control_names()[std::size_t(control)].id), control);
  EXPECT_FALSE(front::pad_control_named("leftx"));
  struct Case {
    const char* code;
    const char* label;
  };
  for (const Case& c : {Case{"KeyQ", "Q"}, Case{"Digit7", "7"}, Case{"ArrowUp", "Up"},
                        Case{"Numpad5", "Num 5"}, Case{"BracketLeft", "["},
                        Case{"ShiftRight", "Right Shift"}, Case{"F5", "F5"}})
    EXPECT_EQ(front::key_label(c.code), c.label) << c.code;
}

// "Back to defaults" puts back everything but where the window is.
TEST(Settings, BackToDefaultsKeepsTheWindowsPlace) {
  pc::ProgramInfo info;
  info.actions = {{"move_left", "Move left", "Left"}};
  front::Settings s = front::default_settings(info);
  s.bindings.clear(0);
  s.typematic = {0, 0};
  s.picture = front::PictureMode::kInteger;
  s.scanlines = true;
  s.window = {800, 600, 10, 20, 1, true};
  front::reset_to_defaults(s);
  front::Settings expected = front::default_settings(info);
  expected.window = {800, 600, 10, 20, 1, true};
  EXPECT_EQ(s, expected);
}

// Where the window opens: on its display when it is still there, as large
// as the player left it (no larger than the display), at its place unless
// that is off every display.
TEST(Settings, TheWindowOpensWhereItWasLeftWhenThatIsStillOnADisplay) {
  using front::Rect;
  const std::vector<Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<Rect> usable = {{0, 32, 1920, 1048}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    front::WindowPlace place;
    front::WindowOpening opening;
  };
  const Case cases[] = {
      {"never placed: the largest 4:3 multiple, centred in the usable area", {},
       {0, {320, 76, 1280, 960}, false, false}},
      {"placed on the second display", {800, 600, 2000, 100, 1, false},
       {1, {2000, 100, 800, 600}, true, false}},
      {"its display gone, its place on another: kept", {800, 600, 2000, 100, 5, true},
       {0, {2000, 100, 800, 600}, true, true}},
      {"off every display: centred", {800, 600, 9000, 9000, 0, false},
       {0, {560, 256, 800, 600}, false, false}},
      {"its title bar above the top: centred", {800, 600, 100, -20, 0, false},
       {0, {560, 256, 800, 600}, false, false}},
      {"larger than its display", {4000, 3000, std::nullopt, std::nullopt, 1, false},
       {1, {1920, 0, 1280, 1024}, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front::window_opening(c.place, two, usable, front::PictureMode::kFourThree), c.opening)
        << c.what;
}

}  // namespace

#include <cstring>
#include <filesystem>

#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/machine.hpp"
#include "state/game_state.hpp"
#include "shell/settings.hpp"
#include "shell_support.hpp"
#include "support/test_pc.hpp"

using namespace zelbrock;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { zb_test::copy_data_files(); }

  // A PC in mode 19 on `script`, with the fonts loaded as main() loads them
  // and the settings at their start values.
  void start(const std::string& script) {
    zb_test::power_on_in_mode19(script);
    unload_font();  // the fonts of the test before
    toggle_fonts();
    unload_font();
    load_font("6x6.blf");
    toggle_fonts();
    load_font("scrib.blf");
    loadpic(backgpic[2], 3002, "backg3.pic");
    game_style = 0;
    starting_level = 0;
  }
};

// Settings menu: Down moves to the next option, Enter picks it.
const char* const kOddPieceAndLevel10 =
    "wait 200ms\nkey Enter\n"             // Game Style
    "wait 200ms\nkey o\n"                 // Odd Piece
    "wait 200ms\nkey Down\nkey Enter\n"   // Starting Level
    "wait 200ms\nkey Down\nkey Enter\n"   // 0 wraps down to 10; kept
    "wait 200ms\nkey Down\nkey Down\nkey Enter\n";  // Main Menu

TEST_F(SettingsTest, SetsTheStyleAndTheStartingLevel) {
  start(kOddPieceAndLevel10);
  unsigned char** const menu_font = font;
  adjust_settings();
  EXPECT_EQ(game_style, 3);
  EXPECT_EQ(starting_level, 10);
  // The menu font is current again and the driver's cursor hidden.
  EXPECT_EQ(font, menu_font);
  EXPECT_FALSE(pc::machine().mouse.cursor_visible());
}

TEST_F(SettingsTest, EachStyleButtonSetsItsStyle) {
  const struct {
    const char* key;
    unsigned char style;
  } cases[] = {{"n", 1}, {"a", 2}, {"o", 3}};
  for (const auto& c : cases) {
    start(std::string("wait 200ms\nkey Enter\nwait 200ms\nkey ") + c.key +
          "\nwait 200ms\nkey Up\nkey Enter\n");
    adjust_settings();
    EXPECT_EQ(game_style, c.style) << c.key;
  }
}

TEST_F(SettingsTest, MainMenuAtOnceChangesNothing) {
  start("wait 200ms\nkey Up\nkey Enter\n");
  game_style = 2;
  starting_level = 7;
  adjust_settings();
  EXPECT_EQ(game_style, 2);
  EXPECT_EQ(starting_level, 7);
}

TEST_F(SettingsTest, EscapeLeavesTheStartingLevel) {
  start("wait 200ms\nkey Down\nkey Enter\nwait 200ms\nkey Up\nkey Up\nkey Esc\n"
        "wait 200ms\nkey Up\nkey Enter\n");
  starting_level = 4;
  adjust_settings();
  EXPECT_EQ(starting_level, 4);
}

}  // namespace

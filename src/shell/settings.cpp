#include "shell/settings.hpp"

#include "dialogs/button_box.hpp"
#include "dialogs/menu.hpp"
#include "dialogs/value_adjuster.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

namespace {
constexpr char kGameStyle = 0;
constexpr char kStartingLevel = 1;

void choose_game_style() {
  toggle_fonts();  // the box is drawn in the small font
  showmouse(1);
  const unsigned char index =
      choose(reinterpret_cast<const unsigned char*>("Please select a playing mode:"), 3,
             "Normal", 'n', "Accelerating", 'a', "Odd Piece", 'o');
  // Only a button chosen changes the style: out of memory (kNoButton) the
  // style in force stays.
  if (index < 3) game_style = static_cast<unsigned char>(index + 1);
  showmouse(0);
  toggle_fonts();
}
}  // namespace

void adjust_settings() {
  bool done = false;
  while (!done) {
    const char choice =
        menuscreen("Settings", backgpic[2], 3, "Game Style", "Starting Level", "Main Menu");
    if (choice == kGameStyle) choose_game_style();
    else if (choice == kStartingLevel) adjust_value("Starting Level:", &starting_level, 0, 10);
    else done = true;
  }
}

}  // namespace zelbrock

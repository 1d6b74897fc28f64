#include "shell/program.hpp"

#include "dialogs/menu.hpp"
#include "game/play.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "scores/high_score_check.hpp"
#include "scores/high_score_screen.hpp"
#include "shell/calibration.hpp"
#include "state/game_state.hpp"
#include "shell/settings.hpp"

namespace zelbrock {

namespace {
constexpr unsigned char kGraphicsMode = 19;  // 320 x 200, 256 colours
constexpr int16_t kCellPictureSize = 44;
constexpr int16_t kBackgroundSize = 3002;

enum : char { kPlayIt = 0, kHighScores = 1, kSettings = 2 };

void load_backgrounds() {
  loadpic(backgpic[0], kBackgroundSize, "backg1.pic");
  loadpic(backgpic[1], kBackgroundSize, "backg2.pic");
  loadpic(backgpic[2], kBackgroundSize, "backg3.pic");
}

void main_menu_loop() {
  bool done = false;
  while (!done) {
    const char choice = menuscreen("Zelbrock", backgpic[1], 4, "Play It", "High Scores",
                                   "Settings", "Exit");
    switch (choice) {
      case kPlayIt:
        // The game and the whole check after it (prompt and high-score
        // screen) run in the small font; the menu is back on its own after.
        toggle_fonts();
        play_pylorn(game_style);
        test_high_scores();
        toggle_fonts();
        break;
      case kHighScores:
        show_high_scores();
        break;
      case kSettings:
        adjust_settings();
        break;
      default:
        done = true;
        break;
    }
  }
}
}  // namespace

void load_pictures() {
  loadpic(chunkpic[0], kCellPictureSize, "BLANK.PIC");
  char name[] = "CHUNK1.PIC";
  for (int16_t n = 1; n <= 8; ++n) {
    name[5] = static_cast<char>('0' + n);
    loadpic(chunkpic[n], kCellPictureSize, name);
  }
}

void main() {
  starting_level = 0;
  // The small font goes to the second slot; the menu font is current.
  load_font("6x6.blf");
  toggle_fonts();
  load_font("scrib.blf");

  const unsigned char smode = csmode();
  initscrn(static_cast<char>(kGraphicsMode));
  if (csmode() != kGraphicsMode) {
    printf("\nError initializing Graphics\n");
  } else {
    zerox = 124;
    zeroy = 49;
    randomize();
    load_pictures();
    load_backgrounds();
    set_delay_size();
    main_menu_loop();
  }
  initscrn(static_cast<char>(smode));
}

}  // namespace zelbrock

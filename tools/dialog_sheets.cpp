// zb_dialog_sheets GAMEDIR OUTDIR
//
// Shows the game's dialogs on the headless virtual PC, with the built data
// files of GAMEDIR and the input a player would give, and writes what the
// screen shows at one moment of each into OUTDIR as a PNG:
//   dialog-main-menu.png       the main menu, the pointer over "High Scores"
//   dialog-settings-style.png  the settings menu with the game-style box
//   dialog-starting-level.png  the starting-level adjuster over the settings
//   dialog-name-prompt.png     the name prompt over a play screen
// Run by the target dialog-sheets.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "dialogs/button_box.hpp"
#include "dialogs/menu.hpp"
#include "dialogs/text_prompt.hpp"
#include "dialogs/value_adjuster.hpp"
#include "game/screen.hpp"
#include "graphics/picture.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/png.hpp"
#include "state/game_state.hpp"

namespace zb = zelbrock;

namespace {

// The headless front, which also writes the screen to a PNG once the
// emulated clock reaches a given time.
class SnappingFront : public session::HeadlessFront {
 public:
  SnappingFront(session::Script script, std::uint64_t snap_ns, std::string path)
      : HeadlessFront(std::move(script)), snap_ns_(snap_ns), path_(std::move(path)) {}

  std::uint64_t sync(std::uint64_t now_ns) override {
    if (!snapped_ && now_ns >= snap_ns_) {
      snapped_ = true;
      written_ = session::write_screen_png(path_);
    }
    const std::uint64_t next = HeadlessFront::sync(now_ns);
    return snapped_ ? next : std::min(next, snap_ns_);
  }
  bool written() const { return written_; }

 private:
  std::uint64_t snap_ns_;
  std::string path_;
  bool snapped_ = false, written_ = false;
};

std::string out_dir;
int failures = 0;

// The data files as main() loads them: the menu font current, the small
// font second; the cell and background pictures.
void load_data() {
  zb::load_font("6x6.blf");
  zb::toggle_fonts();
  zb::load_font("scrib.blf");
  zb::loadpic(zb::chunkpic[0], 44, "BLANK.PIC");
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "CHUNK" + std::to_string(n) + ".PIC";
    zb::loadpic(zb::chunkpic[n], 44, name.c_str());
  }
  zb::loadpic(zb::backgpic[0], 3002, "backg1.pic");
  zb::loadpic(zb::backgpic[1], 3002, "backg2.pic");
  zb::loadpic(zb::backgpic[2], 3002, "backg3.pic");
}

// Runs `scene` on a fresh PC in mode 19 fed by `script`, and writes the
// screen as it is after `snap_ms` of emulated time into OUTDIR/NAME.png.
void sheet(const std::string& name, const std::string& script, int snap_ms,
           const std::function<void()>& scene) {
  auto parsed = session::parse_script(script);
  if (auto* error = std::get_if<session::ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s: script line %d: %s\n", name.c_str(), error->line,
                 error->message.c_str());
    ++failures;
    return;
  }
  SnappingFront front(std::get<session::Script>(std::move(parsed)),
                      std::uint64_t(snap_ms) * 1'000'000, out_dir + "/" + name + ".png");
  pc::power_on(front);
  pc::int10_set_mode(19);
  load_data();
  try {
    scene();
  } catch (const pc::RunEnded& ended) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), ended.what());
    ++failures;
  }
  if (!front.written()) {
    std::fprintf(stderr, "%s: no picture written\n", name.c_str());
    ++failures;
  }
}

void settings_menu() {
  zb::menuscreen("Settings", zb::backgpic[2], 3, "Game Style", "Starting Level", "Main Menu");
}

// A game under way: the play screen with a stack of cells on the board.
void play_screen() {
  zb::zerox = 124;
  zb::zeroy = 49;
  zb::score = 4730;
  zb::lines_cleared = 23;
  zb::level = 2;
  zb::erase(0, 0, 319, 199, 0, 0, zb::backgpic[0]);
  zb::drawscreen();
  static const char* const stack[] = {
      "..........", "......3...", "....4.33..", "1..444.3.2",
      "11.55.6622", "1.7557.662", "77785.8886", "7888.66688",
  };
  for (int16_t y = 0; y < zb::kBoardRows; ++y)
    for (int16_t x = 0; x < zb::kBoardColumns; ++x) {
      const int16_t row = int16_t(y - (zb::kBoardRows - 8));
      const char cell = row >= 0 ? stack[row][x] : '.';
      zb::draw_chunk(x, y, static_cast<unsigned char>(cell == '.' ? 0 : cell - '0'));
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zb_dialog_sheets GAMEDIR OUTDIR\n");
    return 2;
  }
  out_dir = std::filesystem::absolute(argv[2]).string();
  // The dialogs open their files ("POINTER.PIC") in the current directory.
  std::filesystem::current_path(argv[1]);

  sheet("dialog-main-menu", "wait 30ms\nmouse at 178 121\nwait 100ms\nkey Enter", 100, [] {
    zb::menuscreen("Zelbrock", zb::backgpic[1], 4, "Play It", "High Scores", "Settings", "Exit");
  });

  sheet("dialog-settings-style", "wait 30ms\nkey Enter\nwait 100ms\nkey a", 100, [] {
    settings_menu();
    zb::toggle_fonts();
    zb::showmouse(1);
    zb::choose(reinterpret_cast<const unsigned char*>("Please select a playing mode:"), 3, "Normal",
               'n', "Accelerating", 'a', "Odd Piece", 'o');
    zb::showmouse(0);
    zb::toggle_fonts();
  });

  sheet("dialog-starting-level",
        "wait 30ms\nkey Down\nkey Enter\nwait 30ms\nkey Up\nkey Up\nkey Up\nwait 100ms\nkey Enter",
        120, [] {
          settings_menu();
          int16_t level = 0;
          zb::adjust_value("Starting Level:", &level, 0, 10);
        });

  sheet("dialog-name-prompt", "wait 30ms\ntype Marta\nwait 100ms\nkey Enter", 100, [] {
    zb::toggle_fonts();  // the small font, as during a game
    play_screen();
    zb::taketext("What is Your Name?", 20);
  });

  return failures == 0 ? 0 : 1;
}

// zb_game_snapshot GAMEDIR OUT.png [SEED] [LINES]
//
// Plays a seeded game of the "Normal" style on the headless PC with the data
// files of GAMEDIR, steered by the board-watching player, and writes the
// screen to OUT.png once LINES rows (default 14) have been cleared and the
// next piece is on its way down. Exit status 1 when the game ended first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/play.hpp"
#include "game_bot.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "session/png.hpp"
#include "shell/calibration.hpp"
#include "state/game_state.hpp"

namespace {

std::string game_dir;
std::string file(const char* name) { return game_dir + "/" + name; }

// What main() sets up before a game: the small font current, the cell and
// background pictures, the board's place, the calibration.
void start_up() {
  using namespace zelbrock;
  load_font(file("6x6.blf").c_str());
  const char* cells[9] = {"BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC", "CHUNK3.PIC", "CHUNK4.PIC",
                          "CHUNK5.PIC", "CHUNK6.PIC", "CHUNK7.PIC", "CHUNK8.PIC"};
  for (int n = 0; n < 9; n++) loadpic(chunkpic[n], 44, file(cells[n]).c_str());
  loadpic(backgpic[0], 3002, file("backg1.pic").c_str());
  zerox = 124;
  zeroy = 49;
  set_delay_size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zb_game_snapshot GAMEDIR OUT.png [SEED] [LINES]\n");
    return 2;
  }
  game_dir = argv[1];
  const std::string out = argv[2];
  const unsigned seed = argc > 3 ? unsigned(std::atoi(argv[3])) : 1994;
  const int lines = argc > 4 ? std::atoi(argv[4]) : 14;

  bool written = false;
  zb_bot::BotFront front(lines + 100, 5'000'000, [&](std::uint64_t) {
    // A piece some way down the board, the stack below it: a game in full swing.
    using namespace zelbrock;
    if (written || lines_cleared < lines || activeshape.y < 6 || activeshape.x != 4) return;
    written = session::write_screen_png(out);
    if (!written) std::fprintf(stderr, "cannot write %s\n", out.c_str());
    pc::end_run(written ? 0 : 1, "snapshot taken");
  });
  pc::power_on(front);
  try {
    pc::int10_set_mode(19);
    start_up();
    zelbrock::srand(seed);
    zelbrock::play_pylorn(zelbrock::kStyleNormal);
  } catch (const pc::RunEnded& ended) {
    if (written) std::printf("%s: score %u, %d lines, level %d\n", out.c_str(), zelbrock::score,
                             zelbrock::lines_cleared, zelbrock::level);
    return ended.status;
  }
  std::fprintf(stderr, "the game ended before %d lines were cleared\n", lines);
  return 1;
}

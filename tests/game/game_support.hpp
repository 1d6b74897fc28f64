// Test support for the game: cell pictures and a font made here, readers
// that turn the screen back into cells and text, and a front that watches
// the game while it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/headless.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

namespace zb_game_test {

// Cell picture t (0 the empty cell, 1..8 the piece types) is one solid
// colour, kCellColour + t, so that a cell on screen tells what is drawn there.
inline constexpr unsigned char kCellColour = 200;
// The play-screen tile: a 2 x 2 block of this grey.
inline constexpr unsigned char kBackground = 20;
// Status lines are written in this colour.
inline constexpr unsigned char kInk = 80;

// Fills chunkpic and backgpic[0] with the pictures above.
void install_test_pictures();

// Makes a font of w x h glyphs current, glyph c showing the bits of c in its
// first eight pixels (row by row), so that text can be read back.
void install_test_font(int w, int h);

// The picture index drawn at board cell (x, y) (preview cells too), or -1
// when the 7 x 6 pixels there are not one cell picture.
int cell_on_screen(int x, int y);

// Reads `count` characters of the test font drawn at (x, y) in colour `ink`.
std::string read_text(int x, int y, int count, unsigned char ink = kInk);

// The game globals as main() leaves them before the first game: board at
// (124, 49), level 0, Normal style, an empty board, the given calibration.
void reset_game_state(double starting_delay = 1.0);

// Places a piece of `type` with its origin at (x, y) as activeshape.
void place_piece(char type, int16_t x, int16_t y);

// Sets the cells listed (row strings of '.', or a digit for a fixed cell,
// column 0 first) into rows first_row, first_row + 1, ... of map.
void fill_rows(int first_row, std::initializer_list<const char*> rows);

// A headless front that lets `watch` look at the machine every `period_ns`
// of emulated time while the program runs.
class WatchingFront : public session::HeadlessFront {
 public:
  WatchingFront(session::Script script, std::uint64_t period_ns,
                std::function<void(std::uint64_t now_ns)> watch);
  std::uint64_t sync(std::uint64_t now_ns) override;
  void stop_watching() { watch_ = nullptr; }

 private:
  std::uint64_t period_ns_;
  std::function<void(std::uint64_t)> watch_;
};

// Powers on a PC in mode 19 attached to a WatchingFront on `script` (test
// script syntax; it ends 120 s of emulated time after its last line).
WatchingFront& power_on_watched(const std::string& script, std::uint64_t period_ns,
                                std::function<void(std::uint64_t now_ns)> watch);

// What the watcher saw of a game: activeshape and the score whenever either
// changed, with the emulated time.
struct Sighting {
  std::uint64_t t;
  std::uint32_t score;
  zelbrock::shapetype piece;
};
bool same_piece(const zelbrock::shapetype& a, const zelbrock::shapetype& b);

// Plays one game of `style` on a fresh PC with the test pictures and font,
// rand() seeded with `seed`, the calibration `starting_delay`, input from
// `script`, looking every `period_ns`; `also` (if any) looks too; the game
// starts at level `first_level`. Returns
// what was seen; the game's end leaves the globals for the caller to check.
std::vector<Sighting> play_watched(const std::string& script, std::int16_t style, unsigned seed,
                                   double starting_delay, std::uint64_t period_ns = 100'000,
                                   std::function<void(std::uint64_t)> also = {},
                                   std::int16_t first_level = 0);

// The pieces of a watched game in order, one per landing (the last one ends
// the game): the piece as last seen before the score moved on.
std::vector<zelbrock::shapetype> pieces_of(const std::vector<Sighting>& seen);

// A seed whose first rand() makes the game's first piece `type`.
unsigned seed_for_first_piece(int type);

// A fixture: a fresh PC in mode 19 with the test pictures, a 6 x 6 test font
// and the game state reset.
class GameTest : public zb_test::Mode19Test {
 protected:
  void SetUp() override;
};

}  // namespace zb_game_test

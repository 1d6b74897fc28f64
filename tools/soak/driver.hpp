// The soak: the whole program (zelbrock::main) runs on the headless PC,
// game after game, in every game style and at every starting level, with
// input made up from a seed. Four games in five are played: as each piece
// comes, its input is scripted from the board and the piece (turns, moves
// and a drop by keys or the mouse towards the best place by a simple
// rating, or now and then a random one), mixed with random noise, until
// the game's number of pieces is reached and Esc ends it. The other games
// are noise from start to end: random keys among the game's keys and
// others, mouse motion and buttons, held keys, pauses and waits. After
// each game the high-score check gets a name typed (or Escape) and the
// menu gets Enter, until the last game of a run, after which it gets
// "Exit".
//
// The soak listens to the game's events (state/game_events.hpp): it sets
// each game up as it starts, scripts each piece as it comes, and checks the
// game at its landings and after its high-score check, the program itself
// running unchanged. It checks:
//  - at each landing: every cell of the board is 0..8; the board is the
//    board before the landing plus the piece's cells, which lie on the board
//    and hold its type; no cell of the piece was already fixed (except for
//    the piece that ends a game because it overlaps the stack at its spawn);
//  - after each line clearing: every cell 0..8, no full row left, and the
//    board lost exactly ten cells per row counted in lines_cleared;
//  - after each high-score check: HSCR.DAT is a well-formed table (at most
//    ten entries of two CR LF lines, names of 0..18 printable characters,
//    scores in plain decimal, best first), unchanged when the score does
//    not enter, and otherwise the table before with the new entry placed;
//  - that each game returns to the menu, and each run ends through "Exit"
//    with the start's video mode set again, before its input runs out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zb_soak {

struct SoakOptions {
  int games = 1000;
  std::uint64_t seed = 1;
  int games_per_run = 10;  // games played in one run of the program
  std::string data_dir;    // the built fonts and pictures
  std::string work_dir;    // where the program runs; the data files are copied there
  // Where the input of a game that broke an invariant is written
  // (game-N.input); empty: not written.
  std::string failure_dir;
  // For the soak's own test: after every 50th landing a stray cell is put
  // into the board's top row, as a broken game might, which must be caught.
  bool sabotage = false;
};

struct SoakResult {
  int games = 0;                   // games played to their end
  int runs = 0;                    // runs of the program started
  int games_by_style[4] = {};      // game_style 0..3
  int ended_by_stack = 0;          // a new piece did not fit
  int ended_by_escape = 0;
  int high_score_entries = 0;      // games whose score entered the table
  std::uint64_t landings = 0;
  std::uint64_t line_clears = 0;   // rows removed
  std::uint64_t checks = 0;        // invariant checks made
  std::uint64_t violations = 0;    // invariant checks failed
  std::vector<std::string> failures;  // the first few, each naming its game
  std::uint64_t emulated_ns = 0;   // emulated time of all runs
  double host_seconds = 0;
};

// Runs the soak. Changes the working directory to options.work_dir for the
// time of the call (creating it; the data files and HSCR.DAT live there).
SoakResult run_soak(const SoakOptions& options);

// The input of a noise game as a script (docs/headless.md), from the seed
// and the game's number; it ends by letting go of every key and button and
// pressing Esc a few times, so that every game ends.
std::string noise_script(std::uint64_t seed, int game);

}  // namespace zb_soak

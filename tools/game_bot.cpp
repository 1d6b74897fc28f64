#include "game_bot.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "pc/machine.hpp"
#include "session/script.hpp"
#include "state/game_state.hpp"

namespace zb_bot {

namespace {

using zelbrock::activeshape;
using zelbrock::kBoardColumns;
using zelbrock::kBoardRows;
using zelbrock::shapetype;

using Board = unsigned char[kBoardColumns][kBoardRows];

// A quarter turn clockwise on screen, as the game turns a piece.
void turn(shapetype& s) {
  for (int n = 0; n < s.numchunks; n++) {
    int16_t x = s.chunkx[n];
    s.chunkx[n] = int16_t(-s.chunky[n]);
    s.chunky[n] = x;
  }
}

bool fits(const Board& board, const shapetype& s) {
  for (int n = 0; n < s.numchunks; n++) {
    int x = s.x + s.chunkx[n], y = s.y + s.chunky[n];
    if (x < 0 || x >= kBoardColumns || y < 0 || y >= kBoardRows || board[x][y]) return false;
  }
  return true;
}

// The board after the piece dropped from its place and full rows went;
// judged by the usual measures of a tidy stack.
double judge(const Board& start, shapetype s) {
  Board board;
  std::memcpy(board, start, sizeof board);
  while (true) {
    shapetype lower = s;
    lower.y++;
    if (!fits(board, lower)) break;
    s = lower;
  }
  for (int n = 0; n < s.numchunks; n++) board[s.x + s.chunkx[n]][s.y + s.chunky[n]] = 1;
  int lines = 0;
  for (int y = kBoardRows - 1; y >= 0; y--) {
    bool full = true;
    for (int x = 0; x < kBoardColumns; x++) full = full && board[x][y];
    if (!full) continue;
    lines++;
    for (int m = y; m > 0; m--)
      for (int x = 0; x < kBoardColumns; x++) board[x][m] = board[x][m - 1];
    for (int x = 0; x < kBoardColumns; x++) board[x][0] = 0;
    y++;
  }
  int heights[kBoardColumns], holes = 0, total = 0, bumps = 0;
  for (int x = 0; x < kBoardColumns; x++) {
    int y = 0;
    while (y < kBoardRows && !board[x][y]) y++;
    heights[x] = kBoardRows - y;
    for (; y < kBoardRows; y++) holes += !board[x][y];
    total += heights[x];
    if (x) bumps += std::abs(heights[x] - heights[x - 1]);
  }
  return 0.76 * lines - 0.51 * total - 0.36 * holes - 0.18 * bumps;
}

void press(const char* name) {
  auto key = session::parse_key_name(name);
  pc::Keyboard& keyboard = pc::machine().keyboard;
  keyboard.press(key->scan_code, key->word, pc::machine().clock.now_ns());
  keyboard.release(key->scan_code);
}

bool same_cells(const shapetype& s, const int16_t cells[2][9]) {
  for (int n = 0; n < s.numchunks; n++)
    if (s.chunkx[n] != cells[0][n] || s.chunky[n] != cells[1][n]) return false;
  return true;
}

// A script with no steps that lets the program run on for an hour.
session::Script an_hour_of_nothing() {
  session::Script script;
  script.trailing_wait_ns = 3'600'000'000'000;
  return script;
}

}  // namespace

BotFront::BotFront(int lines_to_play, std::uint64_t period_ns,
                   std::function<void(std::uint64_t)> look)
    : HeadlessFront(an_hour_of_nothing()),
      lines_to_play_(lines_to_play),
      period_ns_(period_ns),
      look_(std::move(look)) {}

std::uint64_t BotFront::sync(std::uint64_t now_ns) {
  std::uint64_t next = HeadlessFront::sync(now_ns);
  if (activeshape.numchunks > 0 && activeshape.x < kBoardColumns) act();
  if (look_) look_(now_ns);
  return std::min(next, now_ns + period_ns_);
}

void BotFront::plan() {
  planned_ = true;
  planned_score_ = zelbrock::score;
  double best = -std::numeric_limits<double>::infinity();
  shapetype s = activeshape;
  for (int turns = 0; turns < 4; turns++) {
    for (int x = 0; x < kBoardColumns; x++) {
      shapetype placed = s;
      placed.x = int16_t(x);
      placed.y = std::max<int16_t>(activeshape.y, 2);  // room to turn
      if (!fits(zelbrock::map, placed)) continue;
      double value = judge(zelbrock::map, placed);
      if (value > best) {
        best = value;
        turns_ = turns;
        target_x_ = x;
        for (int n = 0; n < s.numchunks; n++) {
          planned_cells_[0][n] = s.chunkx[n];
          planned_cells_[1][n] = s.chunky[n];
        }
      }
    }
    if (s.type == 2) break;  // the square does not turn
    turn(s);
  }
}

void BotFront::act() {
  // One key at a time, and only once the game has taken the last one.
  if (pc::machine().keyboard.has_key()) return;
  if (zelbrock::lines_cleared >= lines_to_play_) {
    press("Down");
    return;
  }
  // A new piece: the score moved on, or a piece came in higher up.
  if (!planned_ || planned_score_ != zelbrock::score || activeshape.y < last_y_) plan();
  last_y_ = activeshape.y;
  if (!same_cells(activeshape, planned_cells_)) {
    press("Up");
  } else if (activeshape.x < target_x_) {
    press("Right");
  } else if (activeshape.x > target_x_) {
    press("Left");
  } else {
    press("Down");
  }
}

}  // namespace zb_bot

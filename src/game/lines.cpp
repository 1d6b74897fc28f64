#include "game/lines.hpp"

#include "game/screen.hpp"
#include "state/game_events.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

namespace {
// Marks a cell of the landed piece whose row stays. It lies below every row
// number, so moving rows down never touches it.
constexpr int16_t kNoLine = 99;
constexpr int16_t kLinesPerLevel = 10;
constexpr double kSpeedUp = 1.25;
}  // namespace

int16_t checkline(int16_t y) {
  for (int x = 0; x < kBoardColumns; x++) {
    if (map[x][y] == 0) return 0;
  }
  return 1;
}

void copyline(int16_t a, int16_t b) {
  for (int n = 0; n < kBoardColumns; n++) map[n][a] = map[n][b];
}

void check_for_lines() {
  int16_t eraseline[kMaxChunks];
  int16_t exponent = 0;
  uint32_t scorechange = 1;
  bool changedone = false;

  // Each full row once, at the first of the piece's cells that lies in it;
  // the entries keep the order of the cells.
  for (int n = 0; n < activeshape.numchunks; n++) {
    int16_t row = int16_t(activeshape.y + activeshape.chunky[n]);
    eraseline[n] = checkline(row) ? row : kNoLine;
    for (int m = 0; m < n; m++) {
      if (eraseline[m] == eraseline[n]) eraseline[n] = kNoLine;
    }
  }

  for (int n = 0; n < activeshape.numchunks; n++) {
    int16_t row = eraseline[n];
    if (row == kNoLine) continue;
    exponent++;
    lines_cleared++;
    changedone = true;
    for (int16_t m = row; m >= 1; m--) copyline(m, int16_t(m - 1));
    for (int x = 0; x < kBoardColumns; x++) map[x][0] = 0;
    // The rows still to go that lay above this one have come down by one.
    for (int m = n + 1; m < activeshape.numchunks; m++) {
      if (eraseline[m] < row) eraseline[m]++;
    }
  }

  // At most one level per landing.
  if (lines_cleared / kLinesPerLevel >= level + 1) {
    delay_size = delay_size / kSpeedUp;
    level++;
    draw_levelnum();
    if (game_listener) game_listener->level_rose(level);
  }

  for (int n = 0; n < exponent; n++) scorechange *= 5;
  scorechange *= uint32_t(level + 1);
  score += scorechange;
  draw_score();

  if (changedone) {
    draw_linescleared();
    for (int16_t x = 0; x < kBoardColumns; x++) {
      for (int16_t y = 0; y < kBoardRows; y++) draw_chunk(x, y, map[x][y]);
    }
  }
  if (game_listener) game_listener->landing_scored(exponent, scorechange);
}

}  // namespace zelbrock

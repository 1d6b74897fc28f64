#include "game/pieces.hpp"

#include <cstring>

#include "game/screen.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"

namespace zelbrock {

namespace {

struct Offset {
  int16_t x, y;
};

// Cells 0..3 of piece types 1..7 as a new piece has them.
constexpr Offset kShapes[7][4] = {
    {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}},  // 1: four in a row
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},    // 2: the square
    {{-1, 0}, {0, 0}, {1, 0}, {0, 1}},   // 3: three, one below the middle
    {{0, 0}, {1, 0}, {-1, 1}, {0, 1}},   // 4: two, two below shifted left
    {{0, 1}, {1, 1}, {-1, 0}, {0, 0}},   // 5: two, two below shifted right
    {{-1, 0}, {0, 0}, {1, 0}, {1, 1}},   // 6: three, one below the right end
    {{-1, 0}, {0, 0}, {1, 0}, {-1, 1}},  // 7: three, one below the left end
};

constexpr char kSquare = 2;

bool on_board(int16_t column, int16_t row) {
  return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows;
}

}  // namespace

void generate_shape(shapetype* shape, char type) {
  shape->numchunks = 4;
  shape->type = type;
  if (type >= 1 && type <= 7) {
    for (int n = 0; n < 4; n++) {
      shape->chunkx[n] = kShapes[type - 1][n].x;
      shape->chunky[n] = kShapes[type - 1][n].y;
    }
    return;
  }
  // The odd piece. Cell 0 is left as the record holds it: the first cell of
  // the last ordinary piece made in this record.
  shape->numchunks = static_cast<signed char>(rand() % 8 + 1);
  for (int n = 1; n < shape->numchunks; n++) {
    bool okay;
    do {
      okay = true;
      shape->chunkx[n] = int16_t(rand() % 3 - 1);
      shape->chunky[n] = int16_t(rand() % 3 - 1);
      for (int m = 0; m < n; m++) {
        if (shape->chunkx[m] == shape->chunkx[n] && shape->chunky[m] == shape->chunky[n]) {
          okay = false;
        }
      }
    } while (!okay);  // ends: nine places, at most seven cells to place
  }
}

void erase_map() {
  std::memset(map, 0, sizeof map);
  box(zerox, zeroy, int16_t(zerox + kBoardColumns * kChunkWidth - 1),
      int16_t(zeroy + kBoardRows * kChunkHeight - 1), 0, 0);
}

int16_t shape_fallen() {
  int16_t fallen = 0;
  for (int n = 0; n < activeshape.numchunks; n++) {
    int16_t column = int16_t(activeshape.x + activeshape.chunkx[n]);
    int16_t row = int16_t(activeshape.y + activeshape.chunky[n]);
    // The bottom row first: there is no row below it to look at.
    if (row >= kBoardRows - 1 || map[column][row + 1] != 0) fallen = 1;
  }
  return fallen;
}

void move(int16_t direction) {
  bool okay = true;
  for (int n = 0; n < activeshape.numchunks; n++) {
    int16_t column = int16_t(activeshape.x + activeshape.chunkx[n] + direction);
    int16_t row = int16_t(activeshape.y + activeshape.chunky[n]);
    if (column >= kBoardColumns || column < 0 || map[column][row] != 0) okay = false;
  }
  if (!okay) return;
  draw_shape(activeshape, 0);
  activeshape.x = int16_t(activeshape.x + direction);
  draw_shape(activeshape, static_cast<unsigned char>(activeshape.type));
}

void rotate(int16_t ang) {
  int16_t newx[kMaxChunks], newy[kMaxChunks];
  bool okay = true;
  for (int n = 0; n < activeshape.numchunks; n++) {
    newx[n] = int16_t(-activeshape.chunky[n] * ang);
    newy[n] = int16_t(activeshape.chunkx[n] * ang);
    int16_t a = int16_t(activeshape.x + newx[n]);
    int16_t b = int16_t(activeshape.y + newy[n]);
    if (!on_board(a, b) || map[a][b] != 0) okay = false;
  }
  // No kicking away from walls or the stack: a turn fits where it is or not
  // at all.
  if (!okay || activeshape.type == kSquare) return;
  draw_shape(activeshape, 0);
  for (int n = 0; n < activeshape.numchunks; n++) {
    activeshape.chunkx[n] = newx[n];
    activeshape.chunky[n] = newy[n];
  }
  draw_shape(activeshape, static_cast<unsigned char>(activeshape.type));
}

char dead() {
  for (int n = 0; n < activeshape.numchunks; n++) {
    if (map[activeshape.x + activeshape.chunkx[n]][activeshape.y + activeshape.chunky[n]] != 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace zelbrock

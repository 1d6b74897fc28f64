#include "game/play.hpp"

#include <algorithm>
#include <limits>

#include "game/lines.hpp"
#include "game/pieces.hpp"
#include "game/screen.hpp"
#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "machine/geoclass.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "state/game_events.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

namespace {

constexpr double kPassWait = 0.01;
constexpr double kSpeedUp = 1.25;
constexpr int16_t kMickeysPerStep = 10;
constexpr int16_t kSpawnColumn = 4;
constexpr int16_t kSpawnRow = 0;
constexpr int16_t kOddSpawnRow = 2;  // an odd piece has cells a row above its origin
constexpr int16_t kPreviewColumn = 16;
constexpr int16_t kPreviewRow = 5;
constexpr char kOddPiece = 8;

// Plain key codes and the second codes of extended keys.
constexpr char kEsc = 27, kSpace = 32, kCapitalP = 80, kSmallP = 112, kSmallX = 120, kSmallZ = 122;
constexpr char kAltP = 25, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kDown = 80;

constexpr char kLeftButton = 1, kRightButton = 2;
constexpr int kButtonLooksPerPass = 3;

// The state of one game that the polling shares with the loop around it.
struct Game {
  int16_t gamestyle = kStyleNormal;
  char done = 0;
  double delay_in_use = 0.0;
  vectortype oldvector;  // mouse motion not yet turned into moves, in mickeys
  char buttondown = 0;   // the buttons as the previous pass saw them
};

int16_t saturate(int32_t value) {
  return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

// The sum of mouse motion holds at the ends of its 16-bit range rather than
// wrapping over to the other side: a long pull upwards must never turn into
// a run of drops, nor one to the left into moves to the right.
void add_motion(vectortype& sum, const vectortype& motion) {
  sum.deltax = saturate(int32_t(sum.deltax) + motion.deltax);
  sum.deltay = saturate(int32_t(sum.deltay) + motion.deltay);
  sum.x2 = int16_t(sum.x1 + sum.deltax);
  sum.y2 = int16_t(sum.y1 + sum.deltay);
}

void handle_extended_key(Game& game, char code) {
  switch (code) {
    case kAltP: pause(); break;
    case kHome: rotate(-1); break;
    case kUp:
    case kPgUp: rotate(+1); break;
    case kLeft: move(-1); break;
    case kRight: move(+1); break;
    case kDown: game.delay_in_use = 0; break;  // this row step ends now
    default: break;
  }
}

void handle_key(Game& game, char keypressed) {
  switch (keypressed) {
    case 0: handle_extended_key(game, char(getch())); break;
    case kEsc:
      game.done = 1;
      game.delay_in_use = 0;
      break;
    case kSpace:
    case kCapitalP:
    case kSmallP: pause(); break;
    case kSmallX: rotate(+1); break;  // capital X and Z do nothing
    case kSmallZ: rotate(-1); break;
    default: break;
  }
}

// One turn per press, when the buttons change to one of them alone: also
// when one of two held buttons is let go. Both together do nothing.
void look_at_buttons(Game& game) {
  char buttons = buttonpressed();
  if (buttons == game.buttondown) return;
  if (buttons == kLeftButton) {
    rotate(-1);
  } else if (buttons == kRightButton) {
    rotate(+1);
  }
  game.buttondown = buttons;
}

// One pass of the wait loop: at most one key, then the mouse.
void poll(Game& game) {
  if (kbhit()) handle_key(game, char(getch()));

  readmousediff();
  vectortype& sum = game.oldvector;
  add_motion(sum, mousediff);
  // Ten mickeys across make one column, used up even when the move is refused.
  if (sum.deltax / kMickeysPerStep != 0) {
    char direction = sgn(sum.deltax);
    move(direction);
    sum.deltax = int16_t(sum.deltax - direction * kMickeysPerStep);
    sum.x2 = int16_t(sum.x1 + sum.deltax);
  }
  // Ten downwards drop one row; motion upwards only has to be made good.
  if (sum.deltay / kMickeysPerStep > 0) {
    game.delay_in_use = 0;
    sum.deltay = int16_t(sum.deltay - kMickeysPerStep);
    sum.y2 = int16_t(sum.y1 + sum.deltay);
  }
  // The buttons are looked at three times a pass (the pass's length, and so
  // the fall speed, counts on it), and every look is compared with the one
  // before: a press that comes between two looks turns the piece all the
  // same, where taking the last look as seen without acting on it would
  // swallow it.
  for (int look = 0; look < kButtonLooksPerPass; look++) look_at_buttons(game);
}

// The piece drops one row and waits its row step, polling all the while.
void row_step(Game& game) {
  // A piece that cannot fall stays where it is, so that it never lands on
  // top of fixed cells; only the piece that ends the game, which overlaps
  // the stack already, goes down regardless.
  if (game.done || !shape_fallen()) {
    draw_shape(activeshape, 0);
    activeshape.y = int16_t(activeshape.y + 1);
  }
  draw_shape(activeshape, static_cast<unsigned char>(activeshape.type));

  game.delay_in_use = delay_size;
  if (game.gamestyle == kStyleAccelerating) {
    game.delay_in_use = game.delay_in_use / std::max<int16_t>(activeshape.y, 1);
  }
  double delay = 0.0;
  while (delay < game.delay_in_use) {
    poll(game);
    delay = delay + kPassWait;
  }
}

void fix_into_map() {
  for (int n = 0; n < activeshape.numchunks; n++) {
    map[activeshape.x + activeshape.chunkx[n]][activeshape.y + activeshape.chunky[n]] =
        static_cast<unsigned char>(activeshape.type);
  }
}

int16_t random_piece_type(int16_t gamestyle) {
  int16_t type = int16_t(rand() % 7 + 1);
  if (gamestyle == kStyleOddPiece) {
    type = int16_t(type + rand() % 5);
    if (type > kOddPiece) type = kOddPiece;
  }
  return type;
}

}  // namespace

void play_pylorn(int16_t gamestyle) {
  if (game_listener) game_listener->game_started(gamestyle);
  Game game;
  game.gamestyle = gamestyle;
  // The first piece is always one of the seven ordinary ones.
  int16_t nextshapetype = int16_t(rand() % 7 + 1);
  // The same record throughout: an odd piece takes its first cell from the
  // piece made before it.
  shapetype nextshape{};

  score = 0;
  lines_cleared = 0;
  delay_size = starting_delay;
  level = starting_level;
  erase(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0, 0, backgpic[0]);
  drawscreen();
  erase_map();
  readmousediff();  // motion from before the game does not count
  mousediff.init(0, 0, 0, 0);
  for (int16_t n = 0; n < level; n++) delay_size = delay_size / kSpeedUp;
  generate_shape(&nextshape, char(nextshapetype));
  nextshape.x = kPreviewColumn;
  nextshape.y = kPreviewRow;

  while (!game.done) {
    draw_shape(nextshape, 0);
    activeshape = nextshape;
    nextshapetype = random_piece_type(gamestyle);
    generate_shape(&nextshape, char(nextshapetype));
    nextshape.x = kPreviewColumn;
    nextshape.y = kPreviewRow;
    draw_shape(nextshape, 1);

    activeshape.x = kSpawnColumn;
    activeshape.y = activeshape.type > 7 ? kOddSpawnRow : kSpawnRow;
    // A piece that does not fit ends the game, but still falls its one row
    // and is fixed where it then lies.
    if (dead()) game.done = 1;
    if (game_listener) game_listener->piece_came(activeshape, !game.done);
    while (kbhit()) getch();  // keys typed before the piece came are lost

    do {
      row_step(game);
    } while (!shape_fallen() && !game.done);

    fix_into_map();
    if (game_listener) game_listener->piece_landed(activeshape);
    if (!game.done) check_for_lines();
  }
  if (game_listener) game_listener->game_ended(score);
}

void pause() {
  box(zerox, zeroy, int16_t(zerox + kBoardColumns * kChunkWidth - 1),
      int16_t(zeroy + kBoardRows * kChunkHeight - 1), 0, 0);
  const int16_t text_x = int16_t(160 - 3 * int16_t(xfontsize));  // six characters centred
  drawtext(text_x, 100, "Paused", 80, 4);
  while (!kbhit()) {
  }
  while (kbhit()) getch();  // the key that ends the pause is no game key
  drawtext(text_x, 100, "Paused", 0, 4);
  for (int16_t x = 0; x < kBoardColumns; x++) {
    for (int16_t y = 0; y < kBoardRows; y++) draw_chunk(x, y, map[x][y]);
  }
  draw_shape(activeshape, 1);
}

}  // namespace zelbrock

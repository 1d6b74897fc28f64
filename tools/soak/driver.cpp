#include "soak/driver.hpp"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <variant>
#include <vector>

#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "scores/high_score_file.hpp"
#include "session/headless.hpp"
#include "shell/program.hpp"
#include "state/game_events.hpp"
#include "state/game_state.hpp"

namespace zb_soak {

namespace {

namespace fs = std::filesystem;
using zelbrock::kBoardColumns;
using zelbrock::kBoardRows;
using Board = unsigned char[kBoardColumns][kBoardRows];

// --- random numbers, the same on every host -----------------------------------------
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % std::uint64_t(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

std::uint64_t mix(std::uint64_t seed, std::uint64_t what, std::uint64_t n) {
  Random r(seed ^ (what * 0x632BE59BD9B4E019ull) ^ (n * 0x8CB92BA72F3D8DD7ull));
  return r.next();
}

enum Stream : std::uint64_t {
  kGameInput = 1,
  kGameSettings = 2,
  kName = 3,
  kRunClock = 4,
  kRunTable = 5
};

// What the soak makes of game `game`: its settings and its input. Four in
// five games are played piece by piece, the others are noise.
struct GamePlan {
  unsigned char style = 0;     // game_style 0..3
  int16_t starting_level = 0;  // 0..10
  bool played = false;
  int skill = 100;             // percentage of pieces put at the best place
  int noise = 0;               // chance of each further noise event, percent
  int piece_budget = 0;        // after this many pieces the player presses Esc
};

GamePlan plan_of(std::uint64_t seed, int game) {
  Random settings(mix(seed, kGameSettings, std::uint64_t(game)));
  GamePlan plan;
  plan.style = static_cast<unsigned char>(settings.below(4));
  plan.starting_level = int16_t(settings.below(11));
  plan.played = settings.chance(80);
  plan.skill = settings.between(60, 100);
  plan.noise = settings.between(0, 30);
  plan.piece_budget = settings.between(5, 150);
  return plan;
}

// --- input ----------------------------------------------------------------------------
const char* const kMoveKeys[] = {"Left", "Right"};
const char* const kTurnKeys[] = {"Up", "PgUp", "x", "Home", "z"};
const char* const kPauseKeys[] = {"Space", "p", "P", "Alt+P"};
const char* const kOtherKeys[] = {"a", "X", "Z", "Enter", "F1", "Tab", "5", "End", "Backspace",
                                  "Ctrl+c", "Shift+Tab"};
template <std::size_t N>
const char* pick(Random& r, const char* const (&keys)[N]) {
  return keys[r.below(int(N))];
}

void add_wait(std::ostringstream& s, Random& r) {
  const int kind = r.below(100);
  int ms = 0;
  if (kind < 20) ms = 0;
  else if (kind < 60) ms = r.between(1, 60);
  else if (kind < 95) ms = r.between(60, 400);
  else ms = r.between(400, 2000);
  if (ms > 0) s << "wait " << ms << "ms\n";
}

std::string name_for(std::uint64_t seed, int game) {
  Random r(mix(seed, kName, std::uint64_t(game)));
  static const char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .!?-_'#~";
  std::string name;
  const int length = r.between(0, 24);  // the prompt takes 18
  for (int i = 0; i < length; ++i) name += kChars[r.below(int(sizeof kChars - 1))];
  return name;
}

// One random event among all the game's inputs and a few others.
void add_random_event(std::ostringstream& s, Random& r) {
  add_wait(s, r);
  const int what = r.below(1000);
  if (what < 220) s << "key " << pick(r, kMoveKeys) << "\n";
  else if (what < 360) s << "key " << pick(r, kTurnKeys) << "\n";
  else if (what < 500) s << "key Down\n";
  else if (what < 530) s << "press " << (r.chance(70) ? "Down" : pick(r, kMoveKeys)) << "\n";
  else if (what < 560) s << "release " << (r.chance(70) ? "Down" : pick(r, kMoveKeys)) << "\n";
  else if (what < 780) {
    s << "mouse move " << r.between(-60, 60) << ' ' << r.between(-40, 90) << "\n";
  } else if (what < 800) {
    s << "mouse at " << r.between(-10, 330) << ' ' << r.between(-10, 210) << "\n";
  } else if (what < 900) {
    s << "mouse " << (r.chance(50) ? "down " : "up ") << (r.chance(50) ? "left" : "right") << "\n";
  } else if (what < 925) s << "key " << pick(r, kPauseKeys) << "\n";
  else if (what < 928) s << "key Esc\n";
  else s << "key " << pick(r, kOtherKeys) << "\n";
}

}  // namespace

std::string noise_script(std::uint64_t seed, int game) {
  Random r(mix(seed, kGameInput, std::uint64_t(game)));
  std::ostringstream s;
  s << "# soak game " << game << ", seed " << seed << "\n";
  for (int i = r.between(20, 500); i > 0; --i) add_random_event(s, r);
  // Every game ends: let go of everything, then Esc (the first may only
  // end a pause).
  s << "release Down\nrelease Left\nrelease Right\nmouse up left\nmouse up right\n";
  for (int i = 0; i < 6; ++i) s << "wait 300ms\nkey Esc\n";
  return s.str();
}

namespace {

// --- the player --------------------------------------------------------------------------
// The cells of a piece as offsets from its origin.
struct Cells {
  int count = 0;
  int x[zelbrock::kMaxChunks] = {}, y[zelbrock::kMaxChunks] = {};
};

// The piece's cells after `turns` clockwise quarter turns, as rotate(+1)
// turns them.
Cells turned(const zelbrock::shapetype& piece, int turns) {
  Cells c;
  c.count = piece.numchunks;
  for (int n = 0; n < c.count; ++n) {
    int x = piece.chunkx[n], y = piece.chunky[n];
    for (int t = 0; t < turns; ++t) {
      const int turned_x = -y;
      y = x;
      x = turned_x;
    }
    c.x[n] = x;
    c.y[n] = y;
  }
  return c;
}

bool fits(const Board& board, const Cells& c, int ox, int oy) {
  for (int n = 0; n < c.count; ++n) {
    const int x = ox + c.x[n], y = oy + c.y[n];
    if (x < 0 || x >= kBoardColumns || y < 0 || y >= kBoardRows || board[x][y] != 0) return false;
  }
  return true;
}

// A rating of the board after the piece lands at (ox, oy): rows removed
// are good; height, holes and unevenness are bad.
double rate(const Board& board, const Cells& c, int ox, int oy) {
  Board b;
  std::memcpy(b, board, sizeof b);
  for (int n = 0; n < c.count; ++n) b[ox + c.x[n]][oy + c.y[n]] = 1;
  int rows = 0;
  for (int y = 0; y < kBoardRows; ++y) {
    bool full = true;
    for (int x = 0; x < kBoardColumns; ++x) full = full && b[x][y] != 0;
    if (!full) continue;
    ++rows;
    for (int m = y; m > 0; --m)
      for (int x = 0; x < kBoardColumns; ++x) b[x][m] = b[x][m - 1];
    for (int x = 0; x < kBoardColumns; ++x) b[x][0] = 0;
  }
  int height[kBoardColumns], total = 0, holes = 0, bumps = 0;
  for (int x = 0; x < kBoardColumns; ++x) {
    int top = 0;
    while (top < kBoardRows && b[x][top] == 0) ++top;
    height[x] = kBoardRows - top;
    total += height[x];
    for (int y = top; y < kBoardRows; ++y) holes += b[x][y] == 0;
    if (x > 0) bumps += std::abs(height[x] - height[x - 1]);
  }
  return 0.76 * rows - 0.51 * total - 0.36 * holes - 0.18 * bumps;
}

struct Placement {
  int turns = 0;   // clockwise quarter turns, 0..3
  int column = 4;  // the origin's column
  int row = 0;     // where it comes to rest
  bool found = false;
};

// Where to put the piece that has just come: the best rated place that is
// reached by turning at the start and moving straight across, or a random
// one of them. `start` is the row at which it is turned and moved.
Placement choose_placement(const Board& board, const zelbrock::shapetype& piece, int start,
                           Random& r, bool best) {
  std::vector<Placement> reachable;
  std::vector<double> rating;
  const int turn_choices = piece.type == 2 ? 1 : 4;  // the square never turns
  for (int t = 0; t < turn_choices; ++t) {
    const Cells c = turned(piece, t);
    if (!fits(board, c, piece.x, start)) continue;
    for (int dir : {-1, +1}) {
      for (int x = piece.x + (dir > 0 ? 1 : 0); fits(board, c, x, start); x += dir) {
        Placement p;
        p.turns = t;
        p.column = x;
        p.row = start;
        while (fits(board, c, x, p.row + 1)) ++p.row;
        p.found = true;
        reachable.push_back(p);
        rating.push_back(rate(board, c, x, p.row));
      }
    }
  }
  if (reachable.empty()) return {};
  if (!best) return reachable[std::size_t(r.below(int(reachable.size())))];
  std::size_t top = 0;
  for (std::size_t i = 1; i < rating.size(); ++i)
    if (rating[i] > rating[top]) top = i;
  return reachable[top];
}

// The input for the piece that has just come, from what the board holds:
// a step down, the turns, the moves, the drop (keys or the mouse), with
// random noise now and then, and a tail of Down keys that makes sure the
// piece lands. `skill` is the percentage of pieces put at the best place.
std::string piece_script(const Board& board, const zelbrock::shapetype& piece, Random& r,
                         int skill, int noise) {
  std::ostringstream s;
  // A key held from the noise of the piece before is let go first.
  s << "release Down\nrelease Left\nrelease Right\nwait 5ms\nkey Down\n";
  const int start = piece.y + 2;  // the spawn step and this Down
  const Placement p = choose_placement(board, piece, start, r, r.chance(skill));
  if (p.found) {
    const bool mouse = r.chance(25);
    if (p.turns == 3) {
      s << (mouse ? "mouse down left\nwait 2ms\nmouse up left\n" : "key z\n");
    } else {
      for (int t = 0; t < p.turns; ++t)
        s << (mouse ? "mouse down right\nwait 2ms\nmouse up right\n" : "key Up\n");
    }
    const int dx = p.column - piece.x;
    for (int m = 0; m < std::abs(dx); ++m) {
      if (mouse) s << "mouse move " << (dx < 0 ? -10 : 10) << " 0\n";
      else s << "key " << (dx < 0 ? "Left" : "Right") << "\n";
    }
    while (r.chance(noise)) add_random_event(s, r);
    const int rows = p.row - start;
    const int drop = r.below(100);
    if (drop < 50) {
      s << "mouse move 0 " << rows * 10 << "\n";
    } else if (drop < 95) {
      for (int n = 0; n < rows; ++n) s << "key Down\nwait 2ms\n";
    }  // else it falls in its own time
  }
  for (int n = 0; n < 40; ++n) s << "wait 500ms\nkey Down\n";
  return s.str();
}

// --- the soak's state while the program runs -------------------------------------------
struct Soak {
  SoakOptions options;
  SoakResult result;
  std::unique_ptr<session::HeadlessFront> front;
  int game = 0;              // number of the game being played (from 0)
  int games_left_in_run = 0;
  std::string phase;         // what the program is doing, for messages
  std::string script;        // the current game's input so far, for the record
  bool game_failed = false;

  GamePlan plan;             // of the game being played
  // A played game: the soak scripts each piece as it comes.
  int pieces = 0;
  Random piece_random{0};

  Board before{};            // the board before the coming landing
  bool last_overlaps = false;  // the piece falling now came over the stack
  // The board and the counters when the piece landed, for its scoring.
  int filled_at_landing = 0;
  int16_t lines_at_landing = 0;
  uint32_t score_at_landing = 0;

  // The high-score check of the game just played, until HSCR.DAT is
  // looked at: when the check announces a new entry, else when the next
  // game starts or the run ends.
  bool check_pending = false;
  zelbrock::highscoretabletype expected{};
  int16_t rank = zelbrock::kNoRank;
  std::string hscr_before;
};
Soak* soak = nullptr;

std::string where() {
  return "game " + std::to_string(soak->game) + " (" + soak->phase + ")";
}

void record_failure(const std::string& what) {
  SoakResult& r = soak->result;
  ++r.violations;
  if (r.failures.size() < 20) r.failures.push_back(where() + ": " + what);
  if (!soak->game_failed && !soak->options.failure_dir.empty()) {
    fs::create_directories(soak->options.failure_dir);
    std::ofstream(fs::path(soak->options.failure_dir) /
                  ("game-" + std::to_string(soak->game) + ".input"))
        << soak->script;
  }
  soak->game_failed = true;
}

bool check(bool ok, const char* what) {
  ++soak->result.checks;
  if (!ok) record_failure(what);
  return ok;
}

// Replaces the PC's front by one that plays `text`, its times counted from now.
void attach_script(const std::string& text) {
  auto parsed = session::parse_script(text);
  if (auto* error = std::get_if<session::ScriptError>(&parsed)) {
    std::fprintf(stderr, "soak: bad script line %d: %s\n", error->line, error->message.c_str());
    std::abort();
  }
  session::Script script = std::get<session::Script>(std::move(parsed));
  pc::Machine& m = pc::machine();
  const std::uint64_t now = m.clock.now_ns();
  if (!script.steps.empty()) script.steps[0].wait_ns += now;
  auto next = std::make_unique<session::HeadlessFront>(std::move(script));
  soak->script += "# from " + std::to_string(now) + " ns\n" + text;
  m.front = next.get();
  soak->front = std::move(next);
  m.clock.wake_at(now);
}

// The player lets go of every key and button.
void let_go() {
  pc::machine().keyboard.reset();
  pc::machine().mouse.set_buttons(0, pc::machine().clock.now_ns());
}

std::string menu_script(bool another_game) {
  // "Play It" is highlighted first; Up wraps round to "Exit".
  return another_game ? "wait 500ms\nkey Enter\n" : "wait 500ms\nkey Up\nkey Enter\n";
}

// --- the board ----------------------------------------------------------------------------
int filled_cells(const Board& board) {
  int n = 0;
  for (int x = 0; x < kBoardColumns; ++x)
    for (int y = 0; y < kBoardRows; ++y) n += board[x][y] != 0;
  return n;
}

bool cells_in_range() {
  for (int x = 0; x < kBoardColumns; ++x)
    for (int y = 0; y < kBoardRows; ++y)
      if (zelbrock::map[x][y] > 8) return false;
  return true;
}

bool any_full_row() {
  for (int y = 0; y < kBoardRows; ++y) {
    int filled = 0;
    for (int x = 0; x < kBoardColumns; ++x) filled += zelbrock::map[x][y] != 0;
    if (filled == kBoardColumns) return true;
  }
  return false;
}

// The landing of `piece` just written into map: the board before plus the
// piece.
void check_landing(const zelbrock::shapetype& piece, bool may_overlap) {
  ++soak->result.landings;
  check(cells_in_range(), "a board cell holds a value above 8");
  if (!check(piece.numchunks >= 1 && piece.numchunks <= 8 && piece.type >= 1 && piece.type <= 8,
             "the landed piece has no valid type or cell count"))
    return;
  bool piece_cell[kBoardColumns][kBoardRows] = {};
  bool on_board = true, holds_type = true, over_fixed = false;
  for (int n = 0; n < piece.numchunks; ++n) {
    const int x = piece.x + piece.chunkx[n], y = piece.y + piece.chunky[n];
    if (x < 0 || x >= kBoardColumns || y < 0 || y >= kBoardRows) {
      on_board = false;
      continue;
    }
    piece_cell[x][y] = true;
    holds_type = holds_type && zelbrock::map[x][y] == static_cast<unsigned char>(piece.type);
    over_fixed = over_fixed || soak->before[x][y] != 0;
  }
  check(on_board, "a cell of the landed piece lies off the board");
  check(holds_type, "a cell of the landed piece does not hold its type");
  if (!may_overlap) check(!over_fixed, "the landing overwrote a fixed cell");
  bool rest_kept = true;
  for (int x = 0; x < kBoardColumns; ++x)
    for (int y = 0; y < kBoardRows; ++y)
      if (!piece_cell[x][y] && zelbrock::map[x][y] != soak->before[x][y]) rest_kept = false;
  check(rest_kept, "the landing changed a cell outside the piece");
}

// --- high scores ------------------------------------------------------------------------------
std::string read_bytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// HSCR.DAT as the program writes it: entries of two CR LF lines, at most
// ten, names of 0..18 printable characters, scores in plain decimal that
// never rise.
bool well_formed_table(const std::string& bytes) {
  std::size_t at = 0;
  int lines = 0;
  std::uint64_t previous = UINT64_MAX;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) return false;
    const std::string line = bytes.substr(at, end - at);
    at = end + 2;
    if (lines % 2 == 0) {
      if (line.size() > std::size_t(zelbrock::kMaxNameLength)) return false;
      for (char c : line)
        if (c < 32 || c > 126) return false;
    } else {
      if (line.empty() || line.size() > 10 || (line.size() > 1 && line[0] == '0')) return false;
      for (char c : line)
        if (c < '0' || c > '9') return false;
      const std::uint64_t value = std::stoull(line);
      if (value > UINT32_MAX || value > previous) return false;
      previous = value;
    }
    ++lines;
  }
  return lines % 2 == 0 && lines <= 2 * zelbrock::kMaxHighScores;
}

bool same_table(const zelbrock::highscoretabletype& a, const zelbrock::highscoretabletype& b) {
  if (a.numscores != b.numscores) return false;
  for (int n = 0; n < a.numscores; ++n)
    if (a.highscore[n] != b.highscore[n] || std::strcmp(a.pname[n], b.pname[n]) != 0) return false;
  return true;
}

// --- the listener -------------------------------------------------------------------------------
// HSCR.DAT after the high-score check of the game just played: unchanged
// when the score did not enter, else the table before with the new entry.
void finish_high_score_check() {
  if (!soak->check_pending) return;
  soak->check_pending = false;
  const std::string after = read_bytes(zelbrock::kHighScoreFile);
  check(!fs::exists(zelbrock::kNewHighScoreFile), "HSCR.NEW was left behind");
  if (soak->rank == zelbrock::kNoRank) {
    check(after == soak->hscr_before, "HSCR.DAT changed although the score did not enter");
  } else {
    ++soak->result.high_score_entries;
    check(well_formed_table(after), "HSCR.DAT is not a well-formed table");
    zelbrock::highscoretabletype stored;
    zelbrock::read_high_score_table(stored);
    check(same_table(stored, soak->expected),
          "HSCR.DAT does not hold the table with the new entry");
  }
  ++soak->game;
  soak->phase = "menu";
}

class Watcher : public zelbrock::gamelistenertype {
 public:
  // The menu chose "Play It": this game's settings and input.
  void game_started(int16_t style) override {
    finish_high_score_check();
    const GamePlan plan = plan_of(soak->options.seed, soak->game);
    // The settings screen is not played. The style went into game_style
    // for the menu when the game before ended (or the run began); the
    // starting level goes in now, before the game reads it.
    if (style != plan.style) {
      std::fprintf(stderr, "soak: game %d plays style %d instead of %d\n", soak->game, style,
                   plan.style);
      std::abort();
    }
    zelbrock::starting_level = plan.starting_level;
    soak->plan = plan;
    soak->phase = "play, style " + std::to_string(style) + ", level " +
                  std::to_string(plan.starting_level);
    soak->script.clear();
    soak->game_failed = false;
    std::memset(soak->before, 0, sizeof soak->before);
    soak->last_overlaps = false;
    soak->pieces = 0;
    soak->piece_random = Random(mix(soak->options.seed, kGameInput, std::uint64_t(soak->game)));
    if (plan.played) {
      attach_script("wait 30s\nmouse move 0 0\n");  // until the first piece comes
      soak->phase += ", played";
    } else {
      attach_script(noise_script(soak->options.seed, soak->game));
    }
  }

  void piece_came(const zelbrock::shapetype& piece, bool fits) override {
    soak->last_overlaps = !fits;
    if (!soak->plan.played) return;
    if (++soak->pieces > soak->plan.piece_budget) {
      attach_script("wait 5ms\nkey Esc\nwait 300ms\nkey Esc\nwait 300ms\nkey Esc\n");
    } else {
      attach_script(piece_script(zelbrock::map, piece, soak->piece_random, soak->plan.skill,
                                 soak->plan.noise));
    }
  }

  // Only the piece that ends a game by not fitting may lie over the stack.
  void piece_landed(const zelbrock::shapetype& piece) override {
    check_landing(piece, soak->last_overlaps);
    soak->filled_at_landing = filled_cells(zelbrock::map);
    soak->lines_at_landing = zelbrock::lines_cleared;
    soak->score_at_landing = zelbrock::score;
  }

  void landing_scored(int16_t, uint32_t) override {
    const int removed = zelbrock::lines_cleared - soak->lines_at_landing;
    soak->result.line_clears += std::uint64_t(removed);
    check(cells_in_range(), "a board cell holds a value above 8 after line clearing");
    check(removed >= 0 && removed <= 4, "a landing removed more than four rows");
    check(filled_cells(zelbrock::map) == soak->filled_at_landing - kBoardColumns * removed,
          "line clearing did not remove exactly the full rows' cells");
    check(!any_full_row(), "a full row is left after line clearing");
    check(zelbrock::score > soak->score_at_landing, "a landing did not score");
    std::memcpy(soak->before, zelbrock::map, sizeof soak->before);
    if (soak->options.sabotage && soak->result.landings % 50 == 0) zelbrock::map[0][0] = 1;
  }

  // Everything up to the menu's next choice is scripted now: the name when
  // the score enters the table, a key for the high-score screen, then
  // another game or "Exit" after the last of the run.
  void game_ended(uint32_t final_score) override {
    ++soak->result.games;
    ++soak->result.games_by_style[soak->plan.style];
    if (soak->last_overlaps) ++soak->result.ended_by_stack;
    else ++soak->result.ended_by_escape;

    let_go();
    soak->phase = "high-score check, score " + std::to_string(final_score);
    soak->hscr_before = read_bytes(zelbrock::kHighScoreFile);
    zelbrock::read_high_score_table(soak->expected);
    soak->rank = zelbrock::place_high_score(soak->expected, final_score);
    soak->check_pending = true;
    --soak->games_left_in_run;
    zelbrock::game_style = plan_of(soak->options.seed, soak->game + 1).style;
    const std::string menu = menu_script(soak->games_left_in_run > 0);
    if (soak->rank == zelbrock::kNoRank) {
      attach_script(menu);
      return;
    }
    std::string name = name_for(soak->options.seed, soak->game);
    const bool escape =
        Random(mix(soak->options.seed, kName, std::uint64_t(~soak->game))).chance(10);
    std::strcpy(soak->expected.pname[soak->rank],
                escape ? "" : name.substr(0, std::size_t(zelbrock::kMaxNameLength)).c_str());
    attach_script("wait 300ms\n" + (name.empty() ? std::string() : "type " + name + "\n") +
                  (escape ? "key Esc\n" : "key Enter\n") + "wait 3ticks\nkey Space\n" + menu);
  }

  void high_score_entered(int16_t, uint32_t, const char*) override { finish_high_score_check(); }
};

// --- the runs ---------------------------------------------------------------------------------
void copy_data_files(const std::string& from, const std::string& to) {
  for (const char* name : {"6x6.blf", "scrib.blf", "BLANK.PIC", "CHUNK1.PIC", "CHUNK2.PIC",
                           "CHUNK3.PIC", "CHUNK4.PIC", "CHUNK5.PIC", "CHUNK6.PIC", "CHUNK7.PIC",
                           "CHUNK8.PIC", "backg1.pic", "backg2.pic", "backg3.pic", "POINTER.PIC"})
    fs::copy_file(fs::path(from) / name, fs::path(to) / name, fs::copy_options::overwrite_existing);
}

// One run of the program: games_per_run games (or what is left), then Exit.
void run_program(int run, int games) {
  soak->games_left_in_run = games;
  soak->phase = "start-up and menu";
  soak->script = menu_script(true);
  pc::PowerOnSettings settings;
  // A different time of day each run, so rand() is seeded differently.
  const std::uint64_t run_clock = mix(soak->options.seed, kRunClock, std::uint64_t(run));
  settings.epoch_seconds += std::int64_t(run_clock % 86400);
  auto parsed = session::parse_script(soak->script);
  soak->front =
      std::make_unique<session::HeadlessFront>(std::get<session::Script>(std::move(parsed)));
  pc::power_on(*soak->front, settings);
  // Now and then a run starts without a table, so that names keep being
  // asked and tables written, not only when a game beats the best ten.
  if (Random(mix(soak->options.seed, kRunTable, std::uint64_t(run))).chance(25))
    fs::remove(zelbrock::kHighScoreFile);
  const std::uint8_t start_mode = pc::int10_get_mode();
  const int first_game = soak->game;
  // main() keeps game_style from the run before; the menu plays it.
  zelbrock::game_style = plan_of(soak->options.seed, soak->game).style;
  try {
    zelbrock::main();
    finish_high_score_check();
    check(soak->games_left_in_run == 0, "the program ended before its games were played");
    check(pc::int10_get_mode() == start_mode, "the start's video mode was not set again");
  } catch (const pc::RunEnded& ended) {
    // The program did not come back: it waited, or went on, when its input
    // said it should be done. Whether a high-score check it was in got to
    // its end is not known, so HSCR.DAT is not judged.
    record_failure(std::string("the run did not come back: ") + ended.what());
    soak->check_pending = false;
    soak->game = first_game + games;  // the rest of this run's games are lost
  }
  soak->result.emulated_ns += pc::machine().clock.now_ns();
}

}  // namespace

SoakResult run_soak(const SoakOptions& options) {
  Soak state;
  state.options = options;
  soak = &state;
  Watcher watcher;
  zelbrock::game_listener = &watcher;
  const fs::path previous_dir = fs::current_path();
  fs::create_directories(options.work_dir);
  copy_data_files(options.data_dir, options.work_dir);
  fs::current_path(options.work_dir);
  fs::remove(zelbrock::kHighScoreFile);

  const auto start = std::chrono::steady_clock::now();
  for (int run = 0; state.game < options.games; ++run) {
    const int games = std::min(options.games_per_run, options.games - state.game);
    ++state.result.runs;
    run_program(run, games);
  }
  state.result.host_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  fs::current_path(previous_dir);
  zelbrock::game_listener = nullptr;
  soak = nullptr;
  return state.result;
}

}  // namespace zb_soak

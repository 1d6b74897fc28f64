/*
 * Sets up known pictures, a readable font and clean game globals, plays games under observation,
 * and decodes the results from the screen. The pictures and glyphs carry their own index or
 * character code in their pixels, and the readers reverse that coding, so writer and reader must
 * change together. A watched game installs its pictures, font and state, powers on a PC whose
 * front calls back at short intervals, and seeds rand() before play starts. The callback collects
 * changes of piece or score, from which the landed pieces are later picked out. The helpers share
 * the game's globals, so one game's setup overwrites what the last one left.
 */
#include "game_support.hpp"

#include <cstring>

#include "game/pieces.hpp"
#include "game/play.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"

namespace zb_game_test {

using namespace zelbrock;

void install_test_pictures() {
  for (int t = 0; t < 9; t++) {
    // A picture is its width, its height, then its pixels row by row: 7 x 6 makes the 42 bytes
    // filled below.
    chunkpic[t][0] = 7;
    chunkpic[t][1] = 6;
    std::memset(chunkpic[t] + 2, kCellColour + t, 42);
  }
  backgpic[0][0] = 2;
  backgpic[0][1] = 2;
  std::memset(backgpic[0] + 2, kBackground, 4);
}

void install_test_font(int w, int h) {
  unload_font();  // the glyphs come from the program's heap, so it can free them
  xfontsize = static_cast<unsigned char>(w);
  yfontsize = static_cast<unsigned char>(h);
  font = static_cast<unsigned char**>(zelbrock::malloc(256 * sizeof(unsigned char*)));
  for (int c = 0; c < 256; c++) {
    unsigned char* glyph = static_cast<unsigned char*>(zelbrock::malloc(w * h + 2));
    glyph[0] = static_cast<unsigned char>(w);
    glyph[1] = static_cast<unsigned char>(h);
    std::memset(glyph + 2, 0, w * h);
    // Bit n of the code becomes pixel n, so w * h must be at least 8. In a 6 x 6 font 'A' (65)
    // lights pixels 0 and 6, the first of rows 0 and 1.
    for (int bit = 0; bit < 8; bit++) glyph[2 + bit] = (c >> bit) & 1;
    font[c] = glyph;
  }
}

int cell_on_screen(int x, int y) {
  // With the board at (124, 49), cell (1, 2) starts at column 131, row 61.
  const unsigned char* first = vmem + (zeroy + 6 * y) * 320 + zerox + 7 * x;
  for (int j = 0; j < 6; j++) {
    for (int i = 0; i < 7; i++) {
      if (first[j * 320 + i] != first[0]) return -1;
    }
  }
  // Colour 206 gives picture 6; the background's 20 gives a negative index and so -1.
  int index = first[0] - kCellColour;
  return index >= 0 && index <= 8 ? index : -1;
}

std::string read_text(int x, int y, int count, unsigned char ink) {
  std::string text;
  for (int n = 0; n < count; n++) {
    int code = 0;
    for (int bit = 0; bit < 8; bit++) {
      int px = x + n * xfontsize + bit % xfontsize;
      int py = y + bit / xfontsize;
      // Pixels of another colour count as 0 bits, so text read with the wrong ink, or from an
      // empty place, comes back as zero characters. The current font's width sets the spacing, so
      // the font that drew the text must still be installed.
      if (vmem[py * 320 + px] == ink) code |= 1 << bit;
    }
    text += char(code);
  }
  return text;
}

void reset_game_state(double calibrated) {
  std::memset(map, 0, sizeof map);
  activeshape = shapetype{};
  score = 0;
  lines_cleared = 0;
  level = 0;
  starting_level = 0;
  game_style = 0;
  starting_delay = calibrated;
  delay_size = calibrated;
  zerox = 124;
  zeroy = 49;
}

void place_piece(char type, int16_t x, int16_t y) {
  activeshape = shapetype{};
  generate_shape(&activeshape, type);
  // The position is written after the shape is generated, so the caller's place is what stands.
  activeshape.x = x;
  activeshape.y = y;
}

void fill_rows(int first_row, std::initializer_list<const char*> rows) {
  int row = first_row;
  for (const char* cells : rows) {
    for (int x = 0; x < kBoardColumns; x++) {
      // `map` is indexed column first, and each string needs kBoardColumns characters. '.' becomes
      // 0 and '3' becomes 3.
      map[x][row] = cells[x] == '.' ? 0 : static_cast<unsigned char>(cells[x] - '0');
    }
    row++;
  }
}

WatchingFront::WatchingFront(session::Script script, std::uint64_t period_ns,
                             std::function<void(std::uint64_t)> watch)
    : HeadlessFront(std::move(script), true, 120'000'000'000),
      period_ns_(period_ns),
      watch_(std::move(watch)) {}

std::uint64_t WatchingFront::sync(std::uint64_t now_ns) {
  std::uint64_t next = HeadlessFront::sync(now_ns);
  if (watch_) watch_(now_ns);
  // Asking for the earlier time keeps the looks at most one period apart. With a period of 100,000
  // ns, a sync at 1,000,000 asks for 1,100,000 unless the script needs one sooner. The limit stays
  // after stop_watching().
  return std::min(next, now_ns + period_ns_);
}

WatchingFront& power_on_watched(const std::string& script, std::uint64_t period_ns,
                                std::function<void(std::uint64_t)> watch) {
  // Static, because the PC goes on using the front after this returns. The reference handed out is
  // good until the next call replaces the front.
  static std::unique_ptr<WatchingFront> front;
  auto parsed = session::parse_script(script);
  if (auto* error = std::get_if<session::ScriptError>(&parsed)) {
    ADD_FAILURE() << "test script line " << error->line << ": " << error->message;
    // An empty script takes the place of the bad one, so the std::get below still finds a Script
    // after the failure is recorded.
    parsed = session::Script{};
  }
  front = std::make_unique<WatchingFront>(std::get<session::Script>(std::move(parsed)), period_ns,
                                          std::move(watch));
  pc::power_on(*front);
  pc::int10_set_mode(19);
  return *front;
}

bool same_piece(const shapetype& a, const shapetype& b) {
  if (a.x != b.x || a.y != b.y || a.type != b.type || a.numchunks != b.numchunks) return false;
  // Compares unused chunk slots too, so two pieces match only if those hold the same values.
  for (int n = 0; n < kMaxChunks; n++) {
    if (a.chunkx[n] != b.chunkx[n] || a.chunky[n] != b.chunky[n]) return false;
  }
  return true;
}

std::vector<Sighting> play_watched(const std::string& script, int16_t style, unsigned seed,
                                   double calibrated, std::uint64_t period_ns,
                                   std::function<void(std::uint64_t)> also,
                                   int16_t first_level) {
  // Set up before power-on: the watcher looks from the first mode set on.
  install_test_pictures();
  install_test_font(6, 6);
  reset_game_state(calibrated);
  // Has to follow reset_game_state(), which sets the starting level to 0.
  starting_level = first_level;
  std::vector<Sighting> seen;
  WatchingFront& front = power_on_watched(script, period_ns, [&](std::uint64_t now) {
    if (seen.empty() || seen.back().score != score || !same_piece(seen.back().piece, activeshape))
      seen.push_back({now, score, activeshape});
    if (also) also(now);
  });
  zelbrock::srand(seed);
  try {
    play_pylorn(style);
  } catch (const pc::RunEnded& ended) {
    ADD_FAILURE() << "the game did not end before the script: " << ended.what();
  }
  front.stop_watching();  // `seen` is going out of scope
  // Added even if nothing changed, so the list is never empty and ends with the final state.
  seen.push_back({pc::machine().clock.now_ns(), score, activeshape});
  return seen;
}

std::vector<shapetype> pieces_of(const std::vector<Sighting>& seen) {
  std::vector<shapetype> pieces;
  for (std::size_t i = 0; i < seen.size(); i++) {
    // A landing that lets the game go on adds points, so a change of score separates pieces.
    // Scores 0, 0, 1, 1, 2 pick sightings 1, 3 and 4. The numchunks test drops the blank shape
    // seen before the first piece.
    bool last_of_its_score = i + 1 == seen.size() || seen[i + 1].score != seen[i].score;
    if (last_of_its_score && seen[i].piece.numchunks > 0) pieces.push_back(seen[i].piece);
  }
  return pieces;
}

// `type` must be 1 to 7, or the search never ends. The search has already used up the first
// number, so the caller must seed again with the result.
unsigned seed_for_first_piece(int type) {
  unsigned seed = 0;
  do {
    zelbrock::srand(++seed);
  } while (zelbrock::rand() % 7 + 1 != type);
  return seed;
}

void GameTest::SetUp() {
  zb_test::Mode19Test::SetUp();
  install_test_pictures();
  install_test_font(6, 6);
  reset_game_state();
}

}  // namespace zb_game_test

// End-to-end runs of zelbrock-headless: each runs the game from a fresh
// directory holding copies of the data files, on an input script, and
// checks the exit, the messages, HSCR.DAT and the screens it snapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string table_bytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  for (const auto& [name, score] : entries) out += name + "\r\n" + score + "\r\n";
  return out;
}

fs::path game_dir() {
  const char* dir = std::getenv("ZELBROCK_GAME_DIR");
  return dir ? fs::path(dir) : fs::path();
}

bool is_data_file(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".blf" || ext == ".PIC" || ext == ".pic";
}

using Screen = std::string;  // the 64000 bytes of a snap NAME.raw

std::uint8_t at(const Screen& s, int x, int y) { return std::uint8_t(s[y * 320 + x]); }

// Board geometry of the play screen: cells of 7 x 6 from (124, 49).
constexpr int kZeroX = 124, kZeroY = 49, kCellW = 7, kCellH = 6;

struct GameRun {
  int status = -1;
  std::string out, err;
  fs::path dir;
  Screen snap(const std::string& name) const { return read_bytes(dir / (name + ".raw")); }
  // Files the run left in its directory apart from the data files.
  std::set<std::string> written() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (!is_data_file(e.path())) names.insert(e.path().filename().string());
    return names;
  }
};

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(game_dir().empty()) << "ZELBROCK_GAME_DIR is not set";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base_ = fs::current_path() / info->name();
    fs::remove_all(base_);
    fs::create_directories(base_);
  }

  // A directory for run `name` holding copies of the data files.
  fs::path prepare(const std::string& name) {
    const fs::path dir = base_ / name;
    fs::create_directories(dir);
    int copied = 0;
    for (const auto& e : fs::directory_iterator(game_dir()))
      if (is_data_file(e.path())) fs::copy_file(e.path(), dir / e.path().filename()), ++copied;
    EXPECT_EQ(copied, 15) << "the data files are not built in " << game_dir();
    return dir;
  }

  // Runs zelbrock-headless in `dir` on `script`; its script and output go
  // beside the directory, not into it. So do its options, the files the
  // directory held besides the data files (DIR.before/) and the exit status:
  // the page's exactness test (tests/web) runs every run again in the page.
  GameRun run(const fs::path& dir, const std::string& script, const std::string& options = "") {
    const fs::path script_file = dir.string() + ".script";
    const fs::path out_file = dir.string() + ".out", err_file = dir.string() + ".err";
    write_bytes(script_file, script);
    write_bytes(dir.string() + ".options", options);
    const fs::path before = dir.string() + ".before";
    fs::create_directories(before);
    for (const auto& e : fs::directory_iterator(dir))
      if (!is_data_file(e.path())) fs::copy_file(e.path(), before / e.path().filename());
    const std::string command = "cd '" + dir.string() + "' && '" ZELBROCK_HEADLESS_EXE "' " +
                                options + " '" + script_file.string() + "' >'" +
                                out_file.string() + "' 2>'" + err_file.string() + "'";
    GameRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    write_bytes(dir.string() + ".status", std::to_string(r.status));
    r.out = read_bytes(out_file);
    r.err = read_bytes(err_file);
    r.dir = dir;
    return r;
  }

  GameRun run_fresh(const std::string& name, const std::string& script,
                    const std::string& options = "") {
    return run(prepare(name), script, options);
  }

  // The data file as the game loads it.
  static std::string data(const std::string& name) { return read_bytes(game_dir() / name); }

  fs::path base_;
};

// Main menu: options "Play It", "High Scores", "Settings", "Exit"; Up from
// the first highlights the last.
const std::string kExit = "key Up\nkey Enter\n";
const std::string kTextMode = "video mode: 3\n";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(EndToEndTest, ExitAtOnceRestoresTextModeAndWritesNothing) {
  const GameRun r = run_fresh("exit", "wait 500ms\n" + kExit);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(r.err, kTextMode)) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.written().empty());
}

// `end` while the high-score screen's figure holds its blocks: the run ends
// with status 0 and gives them back (LeakSanitizer, in the sanitizer build,
// would report them and change the status).
TEST_F(EndToEndTest, EndOnTheHighScoreScreenLeavesNothingBehind) {
  const GameRun r = run_fresh("end-on-scores", "wait 500ms\nkey Down\nkey Enter\nwait 1s\nend\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
}

TEST_F(EndToEndTest, WithoutADisplayPrintsItsMessageAndEnds) {
  const GameRun r = run_fresh("nodisplay", "wait 1s\nkey Enter\n", "--no-display");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\nError initializing Graphics\n");
  EXPECT_TRUE(ends_with(r.err, kTextMode)) << r.err;
  EXPECT_TRUE(r.written().empty());
}

// A game ended at once with Esc scores 0, which a table with room takes.
TEST_F(EndToEndTest, AGameEndedWithEscAsksTheNameAndStoresIt) {
  const fs::path dir = prepare("game");
  const auto before = std::vector<std::pair<std::string, std::string>>{
      {"Ann", "4294967295"}, {"ABCDEFGHIJKLMNOPQR", "100000000"}, {"", "7"}};
  write_bytes(dir / "HSCR.DAT", table_bytes(before));
  const GameRun r = run(dir,
                    "wait 500ms\nsnap menu\nkey Enter\n"  // Play It
                    "wait 2s\nkey Esc\n"
                    "wait 500ms\ntype Tester\nkey Enter\n"
                    "wait 1s\nsnap scores\nkey Space\n"
                    "wait 500ms\nsnap menu_after\n" + kExit);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(r.err, kTextMode)) << r.err;
  auto after = before;
  after.push_back({"Tester", "0"});
  EXPECT_EQ(read_bytes(dir / "HSCR.DAT"), table_bytes(after));
  EXPECT_EQ(r.written(),
            (std::set<std::string>{"HSCR.DAT", "HSCR.LCK", "menu.png", "menu.raw", "scores.png",
                                   "scores.raw", "menu_after.png", "menu_after.raw"}));
  // After a game the table is laid out in the small font (6 x 6): the panel
  // from row 60. The menu after it is drawn as the first one was.
  const Screen scores = r.snap("scores");
  int frame = 0;
  for (int x = 40; x <= 280; ++x) frame += at(scores, x, 60) == 24;
  EXPECT_GT(frame, 200);
  EXPECT_EQ(r.snap("menu_after"), r.snap("menu"));
}

TEST_F(EndToEndTest, AScoreOutsideAFullTableAsksNothingAndChangesNothing) {
  const fs::path dir = prepare("full");
  std::vector<std::pair<std::string, std::string>> ten;
  for (int n = 0; n < 10; ++n) ten.push_back({"P" + std::to_string(n), std::to_string(1000 - 100 * n)});
  write_bytes(dir / "HSCR.DAT", table_bytes(ten));
  // Straight back to the menu: no prompt would take the keys of the exit.
  const GameRun r = run(dir,
                    "wait 500ms\nsnap menu\nkey Enter\n"
                    "wait 2s\nkey Esc\n"
                    "wait 1s\nsnap after\n" + kExit);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(dir / "HSCR.DAT"), table_bytes(ten));
  EXPECT_FALSE(fs::exists(dir / "HSCR.NEW"));
  EXPECT_EQ(r.snap("after"), r.snap("menu"));
}

// The cells of the board that show the picture of a piece type (1..8).
class BoardReader {
 public:
  BoardReader() {
    for (int t = 1; t <= 8; ++t) cells_[t] = data("CHUNK" + std::to_string(t) + ".PIC");
  }
  // The piece type whose cell picture stands at (x, y) on the screen, or 0.
  int type_at(const Screen& s, int x, int y) const {
    for (int t = 1; t <= 8; ++t) {
      const std::string& pic = cells_[t];
      bool same = pic.size() == 2 + kCellW * kCellH;
      for (int j = 0; same && j < kCellH; ++j)
        for (int i = 0; same && i < kCellW; ++i)
          same = at(s, x + i, y + j) == std::uint8_t(pic[2 + j * kCellW + i]);
      if (same) return t;
    }
    return 0;
  }
  int board_cell(const Screen& s, int column, int row) const {
    return type_at(s, kZeroX + column * kCellW, kZeroY + row * kCellH);
  }
  // Whether an odd cell (type 8) shows anywhere on the screen.
  bool odd_cell_anywhere(const Screen& s) const {
    for (int y = 0; y + kCellH <= 200; ++y)
      for (int x = 0; x + kCellW <= 320; ++x)
        if (type_at(s, x, y) == 8) return true;
    return false;
  }

 private:
  static std::string data(const std::string& name) { return read_bytes(game_dir() / name); }
  std::string cells_[9];
};

TEST_F(EndToEndTest, TheSettingsChangeTheNextGame) {
  // Settings menu: "Game Style", "Starting Level", "Main Menu".
  const std::string settings =
      "key Down\nkey Down\nkey Enter\n"   // Settings
      "wait 300ms\nkey Enter\n"           // Game Style
      "wait 300ms\nkey o\n"               // Odd Piece
      "wait 300ms\nkey Down\nkey Enter\n" // Starting Level
      "wait 300ms\nkey Down\nkey Enter\n" // 0 wraps down to 10
      "wait 300ms\nkey Down\nkey Down\nkey Enter\n"  // Main Menu
      "wait 300ms\n";
  std::string game = "key Enter\n";
  for (int s = 1; s <= 8; ++s) game += "wait 1s\nsnap s" + std::to_string(s) + "\n";
  game += "key Esc\nwait 500ms\ntype Zed\nkey Enter\nwait 1s\nkey Space\nwait 500ms\n" + kExit;

  const GameRun plain = run_fresh("plain", "wait 500ms\n" + game);
  const GameRun set = run_fresh("set", "wait 500ms\n" + settings + game);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(set.status, 0) << set.err;

  const BoardReader board;
  auto bottom_row_cells = [&](const Screen& s) {
    int n = 0;
    for (int c = 0; c < 10; ++c) n += board.board_cell(s, c, 19) != 0;
    return n;
  };
  // At level 10 a row takes a tenth of the time: after 3 s the first piece
  // has landed; at level 0 it is still near the top.
  EXPECT_GT(bottom_row_cells(set.snap("s3")), 0);
  EXPECT_EQ(bottom_row_cells(plain.snap("s3")), 0);
  // Odd pieces come only in the "Odd Piece" style.
  bool odd_set = false, odd_plain = false;
  for (int s = 1; s <= 8; ++s) {
    odd_set = odd_set || board.odd_cell_anywhere(set.snap("s" + std::to_string(s)));
    odd_plain = odd_plain || board.odd_cell_anywhere(plain.snap("s" + std::to_string(s)));
  }
  EXPECT_TRUE(odd_set);
  EXPECT_FALSE(odd_plain);
}

TEST_F(EndToEndTest, TheHighScoreScreenEndsOnlyOnInputAfterItIsDrawn) {
  const fs::path dir = prepare("screen");
  write_bytes(dir / "HSCR.DAT", table_bytes({{"Ann", "500"}, {"Bob", "40"}}));
  // "a" arrives with the Enter that opens the screen and must not end it;
  // a mouse click does.
  const GameRun r = run(dir,
                    "wait 500ms\nsnap menu\nkey Down\nkey Enter\nkey a\n"
                    "wait 2s\nsnap one\nwait 1s\nsnap two\n"
                    "mouse down left\nwait 200ms\nmouse up left\n"
                    "wait 500ms\nsnap back\n" + kExit);
  EXPECT_EQ(r.status, 0) << r.err;
  const Screen one = r.snap("one"), two = r.snap("two");
  // The table in the menu font: the panel's top from 100 - 5 x height - 10.
  const int height = std::uint8_t(data("scrib.blf")[1]);
  const int top = 100 - 5 * height - 10;
  int frame = 0;
  for (int x = 40; x <= 280; ++x) frame += at(one, x, top) == 24;
  EXPECT_GT(frame, 200) << "top row " << top;
  // Between the two snaps only the figure moved: every pixel changed by an
  // even amount (2 per triangle added or taken away).
  int moved = 0;
  bool even = true;
  for (int i = 0; i < 64000; ++i) {
    const std::uint8_t d = std::uint8_t(two[i] - one[i]);
    moved += d != 0;
    even = even && d % 2 == 0;
  }
  EXPECT_GT(moved, 100);
  EXPECT_TRUE(even);
  // The click ended the screen: the menu is back.
  EXPECT_EQ(r.snap("back"), r.snap("menu"));
}

// The mouse's buttons in a game, as a player's hands give them: both pressed
// at one moment are pressed together (they turn nothing; letting the right go
// first leaves the left alone, one counter-clockwise turn), and a click made
// during the pause, when the game reads no mouse, is not seen after it.
TEST_F(EndToEndTest, ButtonsOfOneMomentAreOneChangeAndAClickInThePauseGoesUnseen) {
  const std::string start = "wait 500ms\nkey Enter\nwait 1s\nsnap before\n";
  const std::string finish = "wait 100ms\nsnap after\nend\n";
  const GameRun none = run_fresh("none", start + "wait 20ms\n" + finish);
  const GameRun left =
      run_fresh("left", start + "mouse down left\nwait 20ms\nmouse up left\n" + finish);
  const GameRun both = run_fresh("both", start +
                                             "mouse down left\nmouse down right\nwait 10ms\n"
                                             "mouse up right\nwait 10ms\nmouse up left\n" +
                                             finish);
  const GameRun paused = run_fresh("paused", start +
                                                 "key Space\nwait 100ms\nmouse down right\n"
                                                 "wait 100ms\nmouse up right\nwait 100ms\n"
                                                 "key Left\n" +
                                                 finish);
  for (const GameRun* r : {&none, &left, &both, &paused}) EXPECT_EQ(r->status, 0) << r->err;
  EXPECT_NE(left.snap("after"), none.snap("after")) << "a left click turns the piece";
  EXPECT_EQ(both.snap("after"), left.snap("after")) << "one turn, as a left click's";
  EXPECT_EQ(none.snap("after"), none.snap("before"));
  EXPECT_EQ(paused.snap("after"), paused.snap("before")) << "the click in the pause turned it";
}

// The lines of a recording (zelbrock --record): the power-on time, keys as
// scan codes and key words, buttons as the mask held, waits in us and ns.
// They play as the same session written with key names; --time wins over
// the script's time.
TEST_F(EndToEndTest, ARecordingsLinesPlayAsTheSameSessionWithKeyNames) {
  const std::string by_name =
      "wait 500ms\nkey Enter\n"
      "wait 1s\nkey Left\nwait 300ms\nkey x\nwait 300ms\nmouse down right\nmouse up right\n"
      "wait 1s\nsnap game\nkey Esc\n"
      "wait 500ms\nkey R\nkey e\nkey c\nkey Enter\n"
      "wait 1s\nsnap scores\nkey Space\nwait 500ms\n" + kExit;
  const std::string recorded =
      "# A recording.\ntime 1700000000\n"
      "wait 500ms\nkeydown 1C 1C0D  # Enter\nkeyup 1C\n"
      "wait 1s\nkeydown 4B 4B00\nkeyup 4B\nwait 300000us\nkeydown 2D 2D78\nkeyup 2D\n"
      "wait 300000000ns\nmouse buttons 2\nmouse buttons 0\n"
      "wait 1s\nsnap game\nkeydown 01 011B\nkeyup 01\n"
      "wait 500ms\nkeydown 2A\nkeydown 13 1352\nkeyup 13\nkeyup 2A\n"
      "keydown 12 1265\nkeyup 12\nkeydown 2E 2E63\nkeyup 2E\nkeydown 1C 1C0D\nkeyup 1C\n"
      "wait 1s\nsnap scores\nkeydown 39 3920\nkeyup 39\nwait 500ms\n"
      "keydown 48 4800\nkeyup 48\nkeydown 1C 1C0D\nkeyup 1C\n";
  const GameRun named = run_fresh("named", by_name, "--time 1700000000");
  const GameRun lines = run_fresh("recorded", recorded);
  const GameRun named_default = run_fresh("named_default", by_name);
  const GameRun lines_default = run_fresh("recorded_default", recorded, "--time 770558400");
  for (const GameRun* r : {&named, &lines, &named_default, &lines_default})
    EXPECT_EQ(r->status, 0) << r->err;
  EXPECT_EQ(read_bytes(lines.dir / "HSCR.DAT"), table_bytes({{"Rec", "0"}}));
  for (const char* snap : {"game", "scores"}) {
    EXPECT_EQ(lines.snap(snap), named.snap(snap)) << snap;
    EXPECT_EQ(lines_default.snap(snap), named_default.snap(snap)) << snap;
  }
  EXPECT_NE(lines.snap("game"), lines_default.snap("game")) << "the time seeds the pieces";
}

}  // namespace

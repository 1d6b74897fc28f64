// The whole program on fixed scripts, every screen it snaps reduced to a
// digest with the emulated moment of the snap, checked against
// screen_digests.txt: the menu with its pointer, the settings boxes, a game
// in each style, the name prompt, the high-score screen with its figure in
// both fonts, and HSCR.DAT and the calibration at the end of each run. Any
// change to what the program draws, to the cost of a service or to the
// tick shows here, byte for byte.
//
// The digests of each run are written to screen_digests.actual in the
// test's scratch directory, for a change that is meant to alter them;
// with ZELBROCK_DIGEST_SNAPS=1 the snaps are written there too, as
// NAME.png and NAME.raw, to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.hpp"
#include "pc/vga.hpp"
#include "session/headless.hpp"
#include "shell/program.hpp"
#include "shell/shell_support.hpp"
#include "state/game_state.hpp"

namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

std::string hex(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// A headless front that keeps a line for each snap instead of writing files.
class DigestFront : public session::HeadlessFront {
 public:
  using HeadlessFront::HeadlessFront;
  std::string lines;

 protected:
  std::optional<std::string> write_snapshot(const std::string& name) override {
    lines += "  " + name + " " + std::to_string(pc::machine().clock.now_ns()) + " " +
             hex(fnv1a(pc::video_memory, pc::kScreenBytes)) + "\n";
    if (std::getenv("ZELBROCK_DIGEST_SNAPS")) return HeadlessFront::write_snapshot(name);
    return std::nullopt;
  }
};

// A player who cannot see the board, from a fixed little generator: pushes
// the piece across, turns it, moves the mouse, drops it; a snap every 64
// moves.
std::string blind_play(std::uint32_t seed, int moves, const std::string& name) {
  std::uint32_t state = seed;
  auto next = [&state](std::uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 16) % range;
  };
  static const char* const kEvents[] = {"key Left",       "key Right",     "key Up",
                                        "key Home",       "key Down",      "key Down",
                                        "mouse move 9 0", "mouse move -9 0", "mouse move 0 30",
                                        "mouse down right\nwait 20ms\nmouse up right"};
  std::string s;
  for (int n = 1; n <= moves; ++n) {
    s += "wait " + std::to_string(20 + next(300)) + "ms\n" + kEvents[next(10)] + "\n";
    if (n % 64 == 0) s += "snap " + name + "_" + std::to_string(n / 64) + "\n";
  }
  return s;
}

// After a game: the name prompt, the table in the small font with its
// figure, back to the menu.
std::string after_game(const std::string& name, const std::string& player) {
  return "key Esc\nwait 700ms\nsnap " + name + "_prompt\ntype " + player + "\nwait 10ms\nsnap " +
         name + "_typed\nkey Enter\nwait 1s\nsnap " + name + "_scores\nwait 2300ms\nsnap " +
         name + "_figure\nkey Space\nwait 500ms\n";
}

const char* const kSettings = "key Down\nkey Down\nkey Enter\nwait 400ms\n";
const char* const kMainMenuFromSettings = "key Up\nkey Enter\nwait 400ms\n";
const char* const kExit = "key Up\nkey Enter\n";

struct ScriptedRun {
  const char* name;
  std::string script;
  bool mouse = true;
  std::string table;  // HSCR.DAT at the start; none when empty
};

std::string table_of(int entries, int best) {
  std::string t;
  for (int n = 0; n < entries; ++n)
    t += "Player " + std::to_string(n + 1) + "\r\n" + std::to_string(best >> n) + "\r\n";
  return t;
}

std::vector<ScriptedRun> runs() {
  std::vector<ScriptedRun> r;
  r.push_back({"menus",
               "wait 500ms\nsnap menu\nmouse at 150 98\nwait 60ms\nsnap hover\n"
               "mouse down left\nwait 60ms\nsnap held\nmouse at 150 134\nwait 60ms\nsnap dragged\n"
               "mouse up left\nwait 400ms\nsnap settings\n"  // released over "Settings"
               "key Enter\nwait 400ms\nsnap style_box\nmouse move 20 6\n"
               "wait 60ms\nsnap style_pointer\nkey a\nwait 400ms\n"
               "key Down\nkey Enter\nwait 400ms\nsnap level\nkey Up\nkey Right\nwait 60ms\n"
               "snap level_2\nmouse move 0 -40\nwait 60ms\nsnap level_mouse\nkey Enter\n"
               "wait 400ms\n" + std::string(kMainMenuFromSettings) +
               "key Down\nkey Enter\nwait 700ms\nsnap scores\nwait 1500ms\nsnap figure\n"
               "wait 3s\nsnap figure_later\nmouse down left\nwait 100ms\nmouse up left\n"
               "wait 500ms\nsnap back\n" + kExit,
               true, table_of(10, 90000)});
  // The three styles, the starting level rising: 0, 2 and 10.
  std::string games = "wait 500ms\nkey Enter\nwait 1s\n" + blind_play(7, 160, "normal") +
                      after_game("normal", "Ann Example");
  games += std::string(kSettings) + "key Enter\nwait 300ms\nkey a\nwait 300ms\n" +
           "key Down\nkey Enter\nwait 300ms\nkey Up\nkey Right\nkey Enter\n"
           "wait 300ms\n" + kMainMenuFromSettings + "key Enter\nwait 1s\n" +
           blind_play(99, 64, "accelerating") + after_game("accelerating", "Bo");
  games += std::string(kSettings) + "key Enter\nwait 300ms\nkey o\nwait 300ms\n" +
           "key Down\nkey Enter\nwait 300ms\nkey Down\nkey Down\nkey Down\nkey Left\n"
           "key Enter\nwait 300ms\n" + kMainMenuFromSettings + "key Enter\nwait 1s\n" +
           blind_play(2024, 64, "odd") + after_game("odd", "Odd One Out");
  r.push_back({"games", games + kExit, true, table_of(4, 64)});
  // Without a mouse driver, keys only: a game paused and ended.
  r.push_back({"no_mouse",
               "wait 500ms\nkey Enter\nwait 3s\nkey Left\nkey Up\nwait 2s\nsnap playing\n"
               "key p\nwait 1s\nsnap paused\nkey x\nwait 2s\nsnap resumed\n" +
                   after_game("keys", "Keys") + kExit,
               false, ""});
  return r;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One run from a fresh start: the run's HSCR.DAT, the settings as at power-on.
std::string digest_run(const ScriptedRun& run) {
  fs::remove("HSCR.DAT");
  if (!run.table.empty()) std::ofstream("HSCR.DAT", std::ios::binary) << run.table;
  zelbrock::game_style = 0;
  auto parsed = session::parse_script(run.script);
  if (auto* error = std::get_if<session::ScriptError>(&parsed)) {
    ADD_FAILURE() << run.name << " line " << error->line << ": " << error->message;
    return {};
  }
  DigestFront front(std::get<session::Script>(std::move(parsed)));
  pc::PowerOnSettings settings;
  settings.mouse_present = run.mouse;
  pc::power_on(front, settings);
  int status = 0;
  try {
    zelbrock::main();
  } catch (const pc::RunEnded& ended) {
    status = ended.status;
  }
  const std::string table = file_bytes("HSCR.DAT");
  char end[200];
  std::snprintf(end, sizeof end, "  end %llu status %d mode %d delay %.17g hscr %zu %s\n",
                static_cast<unsigned long long>(pc::machine().clock.now_ns()), status,
                int(pc::machine().vga.mode()), zelbrock::starting_delay, table.size(),
                hex(fnv1a(table.data(), table.size())).c_str());
  return "run " + std::string(run.name) + "\n" + front.lines + end;
}

TEST(ScreenDigests, EveryScreenTimeAndFileAsRecorded) {
  zb_test::copy_data_files();
  const char* source = std::getenv("ZELBROCK_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "ZELBROCK_SOURCE_DIR is not set";
  const std::string expected =
      file_bytes(fs::path(source) / "tests" / "e2e" / "screen_digests.txt");
  std::string actual;
  for (const ScriptedRun& run : runs()) actual += digest_run(run);
  std::ofstream("screen_digests.actual", std::ios::binary) << actual;

  // Line by line, so that a failure names the first screen that differs.
  std::istringstream want(expected), got(actual);
  std::string want_line, got_line;
  int line = 0;
  while (true) {
    const bool more_wanted = bool(std::getline(want, want_line));
    const bool more_got = bool(std::getline(got, got_line));
    if (!more_wanted && !more_got) break;
    ++line;
    ASSERT_EQ(got_line, want_line) << "line " << line << " of screen_digests.txt; all of this "
                                   << "run's lines are in " << fs::absolute("screen_digests.actual");
  }
}

}  // namespace

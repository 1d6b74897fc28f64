// The replay viewer on the whole game, in emulated time: a test host stands
// in for the window and gives the viewer its commands at set moments. What
// a seek, a frame step or a piece step shows must be what a run straight to
// that moment shows; a take-over's continued replay must replay headless to
// the same end as the session the player played on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "launch/boot.hpp"
#include "pc/machine.hpp"
#include "pc/vga.hpp"
#include "session/headless.hpp"
#include "session/moments.hpp"
#include "session/record.hpp"
#include "session/starting_files.hpp"
#include "session/viewer.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"

namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kMs = 1'000'000, kS = 1000 * kMs;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string screen() {
  return std::string(reinterpret_cast<const char*>(pc::video_memory), pc::kScreenBytes);
}

// A game of some eighteen seconds: six pieces moved, turned and dropped,
// then a name entered in the table.
std::string game_script() {
  std::string s = "wait 500ms\nkey Enter\nwait 1s\n";
  const char* moves[] = {"Left\nkey Left\nkey Left\nkey Left", "Right\nkey Right\nkey Right",
                         "Up\nkey Left", "Right\nkey Right\nkey Right\nkey Right\nkey Up",
                         "x\nkey Left\nkey Left", "Right"};
  for (const char* move : moves)
    s += std::string("key ") + move + "\nwait 100ms\npress Down\nwait 2200ms\nrelease Down\nwait 200ms\n";
  return s + "key Esc\nwait 1s\ntype Ann\nkey Enter\nwait 2s\nend\n";
}

// Commands for the viewer, each carried out once, in order, at the first
// look of the host at or after its moment (after the one before; 0: at
// once).
struct Command {
  std::uint64_t at_ns;
  std::function<void(session::Viewer&)> run;
};

// The window's part, without a window: it carries out the commands, and
// once the player has taken over, plays `player` as its input.
class TestHost : public pc::Front, public session::ViewHost {
 public:
  bool open_display() override { return true; }
  void close_display() override {}
  std::uint64_t sync(std::uint64_t now_ns) override {
    if (player) return player->sync(now_ns);
    carry_out(now_ns);
    if (player) return player->sync(now_ns);  // taken over just now
    return next < commands.size() ? std::max(now_ns + 1, commands[next].at_ns) : ~0ull >> 2;
  }
  void wait_for_input() override {
    if (player) return player->wait_for_input();
    pc::Clock& clock = pc::machine().clock;
    clock.jump_to(clock.now_ns() + 10 * kMs);
  }
  void pace(int) override {}
  void hold_while(const std::function<bool()>& held) override {
    while (held()) {
      if (next >= commands.size()) FAIL() << "held with nothing more to do";
      carry_out(~0ull);
    }
  }
  void busy() override { ++busy_calls; }

  // A command that starts a seek is the last until the viewer has arrived.
  void carry_out(std::uint64_t now_ns) {
    while (next < commands.size() && commands[next].at_ns <= now_ns && !viewer->seeking())
      commands[next++].run(*viewer);
  }

  std::vector<Command> commands;
  std::size_t next = 0;
  session::Viewer* viewer = nullptr;
  std::unique_ptr<session::HeadlessFront> player;
  int busy_calls = 0;
};

class ReplayViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZELBROCK_GAME_DIR");
    ASSERT_NE(game, nullptr);
    dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    info_ = zelbrock::program_info();
    settings_.directories.data = game;
    launch::use_program_files(settings_, info_);
    info_.tell_moments(session::tell_moment);
  }
  void TearDown() override { info_.tell_moments(nullptr); }

  // Views `text` with `commands`; the status of the run's end.
  int view(const std::string& text, std::vector<Command> commands,
           session::Viewer::MakeRecorder make_recorder = nullptr) {
    auto parsed = session::parse_script(text);
    session::Viewer::Replay replay;
    replay.script = std::get<session::Script>(parsed);
    replay.text = text;
    replay.name = "game.zbs";
    replay.epoch_seconds = settings_.epoch_seconds;
    replay.starting_files = replay.script.files;
    session::ScratchSaves scratch(replay.starting_files);
    EXPECT_TRUE(scratch.ok());
    pc::PowerOnSettings settings = settings_;
    settings.directories.save = scratch.path();
    host_.commands = std::move(commands);
    host_.next = 0;
    session::Viewer viewer(host_, host_, std::move(replay), std::move(make_recorder));
    host_.viewer = &viewer;
    auto restart = [&] {
      launch::release_program_heap(info_);
      info_.reloaded();
      scratch.refill();
    };
    const int status = session::run_view(viewer, settings, zelbrock::main, restart, "viewer_tests");
    launch::release_program_heap(info_);
    info_.reloaded();
    moments_ = viewer.moments();
    table_ = read_bytes(fs::path(scratch.path()) / "HSCR.DAT");
    return status;
  }
  // Notes the screen and the clock under `name`.
  std::function<void(session::Viewer&)> shot(const std::string& name) {
    return [this, name](session::Viewer&) {
      shots_[name] = {pc::machine().clock.now_ns(), screen()};
    };
  }
  // Closes the view, as the window's close would.
  static void close(session::Viewer&) { pc::end_run(0, "closed"); }

  fs::path dir_;
  pc::ProgramInfo info_;
  pc::PowerOnSettings settings_;
  TestHost host_;
  std::map<std::string, std::pair<std::uint64_t, std::string>> shots_;
  std::set<session::Viewer::MomentAt> moments_;
  std::string table_;
};

TEST_F(ReplayViewer, ASeekShowsWhatARunStraightThereShows) {
  const std::string text = game_script();
  ASSERT_EQ(view(text, {{5 * kS, shot("5s")}, {9 * kS, shot("9s")}, {12 * kS, shot("12s")},
                        {12 * kS, close}}),
            0);
  const auto straight = shots_;
  const auto turns = moments_;
  ASSERT_GT(turns.size(), 5u) << "the game tells of its pieces";
  shots_.clear();
  // Back from 12 s to 5 s (a run from power-on), then on to 9 s; a frame on
  // and back again; paused meanwhile.
  ASSERT_EQ(view(text, {{12 * kS, [](session::Viewer& v) { v.seek_to(5 * kS); }},
                        {5 * kS, shot("5s")},
                        {5 * kS, [](session::Viewer& v) { v.seek_to(9 * kS); }},
                        {9 * kS, shot("9s")},
                        {9 * kS, [](session::Viewer& v) { v.seek_to(12 * kS); }},
                        {12 * kS, shot("12s")},
                        {12 * kS, close}}),
            0);
  for (const char* at : {"5s", "9s", "12s"}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(shots_[at].first, straight.at(at).first);
    EXPECT_TRUE(shots_[at].second == straight.at(at).second) << "the screens differ";
  }
  EXPECT_TRUE(moments_ == turns) << "the runs again tell the same moments";
  EXPECT_NE(straight.at("5s").second, straight.at("9s").second);
}

TEST_F(ReplayViewer, FramesAndPiecesStepToTheirMoments) {
  const std::string text = game_script();
  ASSERT_EQ(view(text, {{15 * kS, close}}), 0);
  std::vector<std::uint64_t> turns;
  for (const auto& m : moments_)
    if (m.moment == pc::Moment::kTurn) turns.push_back(m.ns);
  ASSERT_GT(turns.size(), 4u);
  std::vector<std::uint64_t> arrived;
  auto note = [&](session::Viewer& v) { arrived.push_back(v.position_ns()); };
  const std::uint64_t start = turns[2] + 100 * kMs;
  ASSERT_EQ(view(text, {{start, [](session::Viewer& v) { v.next_turn(); }},
                        {0, note},
                        {0, [](session::Viewer& v) { v.previous_turn(); }},
                        {0, note},
                        {0, [](session::Viewer& v) { v.step_frame(true); }},
                        {0, note},
                        {0, [](session::Viewer& v) { v.step_frame(true); }},
                        {0, note},
                        {0, [](session::Viewer& v) { v.step_frame(false); }},
                        {0, note},
                        {0, close}}),
            0);
  ASSERT_EQ(arrived.size(), 5u);
  // A seek stops at the first of the program's services at or after its
  // moment: a few microseconds on.
  auto near = [](std::uint64_t at, std::uint64_t moment) { return at >= moment && at < moment + kMs; };
  EXPECT_PRED2(near, arrived[0], turns[3]) << "the next piece";
  EXPECT_PRED2(near, arrived[1], turns[2]) << "the piece before, more than half a second back";
  // The retraces whose pictures the frame steps show.
  const std::uint64_t shown = pc::retraces_by(turns[2]) - 1;
  std::vector<std::uint64_t> retraces;
  for (std::size_t i = 2; i < arrived.size(); ++i) retraces.push_back(pc::retraces_by(arrived[i]) - 1);
  EXPECT_EQ(retraces, (std::vector<std::uint64_t>{shown + 1, shown + 2, shown + 1}));
}

TEST_F(ReplayViewer, ATakenOverReplayReplaysToTheSameEnd) {
  const std::string table = "Zed\r\n5\r\n";
  std::string text;
  text = session::file_lines("HSCR.DAT", table) + game_script();
  const fs::path continued = dir_ / "continued.zbs";
  // At 8 s the player takes over, plays on a little and ends the game.
  auto take_over = [this](session::Viewer& v) {
    ASSERT_TRUE(v.take_over()) << v.why();
    auto parsed = session::parse_script(
        "key Right\nwait 300ms\nkey Right\nwait 2s\nkey Esc\nwait 1s\ntype Bo\nkey Enter\n"
        "wait 2s\nend\n");
    host_.player = std::make_unique<session::HeadlessFront>(
        std::get<session::Script>(std::move(parsed)));
  };
  auto make_recorder = [&](std::string& error) {
    return session::Recorder::create(continued.string(), false, error);
  };
  ASSERT_EQ(view(text, {{8 * kS, take_over}}, make_recorder), 0);
  const std::string live_end = screen(), live_table = table_;
  const std::uint64_t live_end_ns = pc::machine().clock.now_ns();
  host_.player.reset();
  EXPECT_NE(live_table.find("Bo"), std::string::npos) << "the player's own game went in";

  const std::string recorded = read_bytes(continued);
  EXPECT_NE(recorded.find("continued by a player from the replay game.zbs at 0:08"),
            std::string::npos) << recorded.substr(0, 400);
  auto parsed = session::parse_script(recorded);
  ASSERT_TRUE(std::holds_alternative<session::Script>(parsed))
      << std::get<session::ScriptError>(parsed).message;
  session::Script script = std::get<session::Script>(std::move(parsed));
  EXPECT_EQ(script.files, (std::vector<session::CarriedFile>{{"HSCR.DAT", table}}));
  bool marked = false;
  for (const auto& s : script.steps)
    if (const auto* mark = std::get_if<session::step::Continued>(&s.action))
      marked = mark->from == "game.zbs";
  EXPECT_TRUE(marked);

  // Headless, from its own table: the same end.
  const fs::path saves = dir_ / "saves";
  fs::create_directories(saves);
  std::ofstream(saves / "HSCR.DAT", std::ios::binary) << table;
  pc::PowerOnSettings settings = session::script_power_on(script, settings_);
  settings.directories.save = saves.string();
  session::HeadlessFront replayer(std::move(script));
  pc::power_on(replayer, settings);
  int status = -1;
  try {
    zelbrock::main();
    status = 0;
  } catch (const pc::RunEnded& ended) {
    status = ended.status;
  }
  launch::release_program_heap(info_);
  info_.reloaded();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pc::machine().clock.now_ns(), live_end_ns);
  EXPECT_TRUE(screen() == live_end) << "the last screens differ";
  EXPECT_EQ(read_bytes(saves / "HSCR.DAT"), live_table);
}

}  // namespace

// Speed of the headless front on each screen of the game: the whole program
// (zelbrock::main) runs in process on a script that goes to the screen,
// marks the start with a snap, stays there for an emulated span (with the
// input the screen gets in play), and marks the end. Reported: emulated
// seconds per host second over the marked span ("x_real_time"); the
// iteration time is the host time of that span.
//
//   headless_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// bench/headless.sh runs it so and prints each screen's median against the
// target (at least 500 x real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "shell/program.hpp"
#include "state/game_state.hpp"

namespace {

namespace fs = std::filesystem;

// A front that notes the emulated and the host time of the snaps "start"
// and "stop" instead of writing files.
class MarkFront : public session::HeadlessFront {
 public:
  using HeadlessFront::HeadlessFront;
  std::uint64_t emulated_start = 0, emulated_stop = 0;
  std::chrono::steady_clock::time_point host_start, host_stop;

 protected:
  std::optional<std::string> write_snapshot(const std::string& name) override {
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t emulated = pc::machine().clock.now_ns();
    if (name == "start") host_start = now, emulated_start = emulated;
    if (name == "stop") host_stop = now, emulated_stop = emulated;
    return std::nullopt;
  }
};

// The span each screen is measured over, in emulated seconds.
constexpr int kSpanSeconds = 30;
const std::string kSpan = "snap start\nwait " + std::to_string(kSpanSeconds) + "s\nsnap stop\nend\n";

// Input during the span: `events` evenly spread, each one of `lines`.
std::string spread(std::initializer_list<const char*> lines, int events) {
  std::string s = "snap start\n";
  const int gap_ms = kSpanSeconds * 1000 / events;
  int n = 0;
  for (int e = 0; e < events; ++e) {
    s += "wait " + std::to_string(gap_ms) + "ms\n";
    s += std::data(lines)[n++ % lines.size()];
    s += "\n";
  }
  return s + "snap stop\nend\n";
}

const char* const kStart = "wait 500ms\n";
const char* const kSettings = "key Down\nkey Down\nkey Enter\nwait 400ms\n";
const char* const kPlay = "key Enter\nwait 1s\n";

std::string data_dir() {
  const char* env = std::getenv("ZELBROCK_GAME_DIR");
  return env ? env : ZELBROCK_BENCH_GAME_DIR;
}

// A save directory of the process's own with a table of nine in it, so
// that a game's score enters.
const std::string& save_dir() {
  static const std::string dir = [] {
    const fs::path p = fs::temp_directory_path() / ("zelbrock-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return dir;
}

void write_table() {
  std::ofstream out(fs::path(save_dir()) / "HSCR.DAT", std::ios::binary);
  for (int n = 0; n < 9; ++n) out << "Player " << n + 1 << "\r\n" << (5000 >> n) << "\r\n";
}

void Screen(benchmark::State& state, const std::string& script) {
  double emulated = 0, host = 0;
  for (auto _ : state) {
    write_table();
    zelbrock::game_style = 0;
    zelbrock::starting_level = 0;
    MarkFront front(std::get<session::Script>(session::parse_script(script)));
    pc::PowerOnSettings settings;
    settings.directories.data = data_dir();
    settings.directories.save = save_dir();
    pc::power_on(front, settings);
    try {
      zelbrock::main();
    } catch (const pc::RunEnded&) {
    }
    if (front.emulated_stop == 0) {
      state.SkipWithError("the script did not reach its stop mark");
      break;
    }
    const double span = std::chrono::duration<double>(front.host_stop - front.host_start).count();
    state.SetIterationTime(span);
    emulated += double(front.emulated_stop - front.emulated_start) / 1e9;
    host += span;
  }
  state.counters["x_real_time"] = host > 0 ? emulated / host : 0;
}

void register_screens() {
  const std::string start = kStart;
  const std::string settings = start + kSettings;
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"menu", start + kSpan},
      {"menu_pointer", start + spread({"mouse at 150 98", "mouse at 150 120", "mouse at 40 40"}, 300)},
      {"settings", settings + kSpan},
      {"style_box", settings + "key Enter\nwait 400ms\n" + kSpan},
      {"level_adjuster", settings + "key Down\nkey Enter\nwait 400ms\n" +
                             spread({"mouse move 0 -8", "mouse move 0 8"}, 300)},
      {"game", start + kPlay +
                   spread({"key Left", "key Right", "key Up", "mouse move 9 0", "mouse move -9 0",
                           "mouse down right", "mouse up right"},
                          120)},
      {"game_paused", start + kPlay + "key p\nwait 200ms\n" + kSpan},
      {"high_scores", start + "key Down\nkey Enter\nwait 700ms\n" + kSpan},
      {"high_scores_after_game",
       start + kPlay + "key Esc\nwait 500ms\ntype Bench\nkey Enter\nwait 700ms\n" + kSpan},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.name, Screen, c.script)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  register_screens();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(save_dir(), ignored);
  return 0;
}

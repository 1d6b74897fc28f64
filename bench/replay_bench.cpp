// Replays: how long a viewer's seek to minute 10 takes (a run from power-on
// in emulated time, as a seek back does), how fast the video exporter goes
// (emulated seconds per host second, "x_real_time"), and how long a link to
// a five-minute keyboard game is (printed before the benchmarks: a size,
// the same on every machine).
//
// The replay is games played one after another from the menu: six pieces
// moved, turned and dropped each, the game ended, a name entered.
//
//   build/bench/replay_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "front/video/encoder.hpp"
#include "front/video/front.hpp"
#include "launch/boot.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/moments.hpp"
#include "session/record.hpp"
#include "session/starting_files.hpp"
#include "session/viewer.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"

namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kMinuteNs = 60'000'000'000;

// Games in a row for at least `minutes`, then `end`: each piece moved and
// turned by a few keys at uneven moments, as a player's hand would (seeded,
// so that every run plays the same), then dropped.
std::string games_for(int minutes) {
  const char* keys[] = {"Left", "Right", "Up", "x", "z", "Home"};
  std::mt19937 random(1994);
  auto between = [&](int from_ms, int to_ms) {
    return std::uniform_int_distribution<int>(from_ms, to_ms)(random);
  };
  std::string s = "wait 500ms\n";
  // A game takes about 20 s.
  for (int game = 0; game < minutes * 3 + 1; ++game) {
    s += "key Enter\nwait 1s\n";
    for (int piece = 0; piece < 6; ++piece) {
      for (int k = between(1, 5); k > 0; --k)
        s += std::string("key ") + keys[between(0, 5)] + "\nwait " + std::to_string(between(60, 400)) + "ms\n";
      s += "press Down\nwait 2200ms\nrelease Down\nwait " + std::to_string(between(100, 300)) + "ms\n";
    }
    s += "key Esc\nwait 1s\ntype Ann\nkey Enter\nwait 2s\nkey Space\nwait 1s\n";
  }
  return s + "end\n";
}

session::Script parsed(const std::string& text) {
  return std::get<session::Script>(session::parse_script(text));
}

pc::PowerOnSettings settings_for(const pc::ProgramInfo& info, const std::string& save) {
  pc::PowerOnSettings settings;
  settings.directories.data = ZELBROCK_BENCH_GAME_DIR;
  settings.directories.save = save;
  launch::use_program_files(settings, info);
  return settings;
}

// The viewer's host, without a window: the seek is asked for at power-on,
// and the run ends where it arrives.
class SeekHost : public pc::Front, public session::ViewHost {
 public:
  explicit SeekHost(std::uint64_t to_ns) : to_ns_(to_ns) {}
  bool open_display() override { return true; }
  void close_display() override {}
  std::uint64_t sync(std::uint64_t now_ns) override {
    if (!asked_) {
      asked_ = true;
      viewer->seek_to(to_ns_);
    } else if (!viewer->seeking()) {
      arrived_ns = now_ns;
      pc::end_run(0, "arrived");
    }
    return now_ns + 1'000'000;
  }
  void wait_for_input() override {}
  void pace(int) override {}
  void hold_while(const std::function<bool()>&) override {}
  session::Viewer* viewer = nullptr;
  std::uint64_t arrived_ns = 0;

 private:
  std::uint64_t to_ns_;
  bool asked_ = false;
};

void BM_SeekToMinute10(benchmark::State& state) {
  const pc::ProgramInfo info = zelbrock::program_info();
  const std::string text = games_for(11);
  info.tell_moments(session::tell_moment);
  for (auto _ : state) {
    session::ScratchSaves scratch(std::vector<session::CarriedFile>{});
    SeekHost host(10 * kMinuteNs);
    session::Viewer::Replay replay;
    replay.script = parsed(text);
    replay.text = text;
    replay.name = "games.zbs";
    session::Viewer viewer(host, host, std::move(replay), nullptr);
    host.viewer = &viewer;
    session::run_view(viewer, settings_for(info, scratch.path()), zelbrock::main, [] {}, "bench");
    launch::release_program_heap(info);
    info.reloaded();
    if (host.arrived_ns < 10 * kMinuteNs) state.SkipWithError("the seek did not arrive");
  }
  info.tell_moments(nullptr);
}
BENCHMARK(BM_SeekToMinute10)->Unit(benchmark::kMillisecond)->UseRealTime();

// A minute of the games exported at the default scale.
void BM_Export(benchmark::State& state, const char* file) {
  const pc::ProgramInfo info = zelbrock::program_info();
  const std::string text = games_for(1);
  const fs::path path = fs::temp_directory_path() / file;
  std::uint64_t emulated = 0;
  for (auto _ : state) {
    session::ScratchSaves scratch(std::vector<session::CarriedFile>{});
    std::string error;
    auto encoder = front::VideoEncoder::open(path.string(), 3, error);
    if (!encoder) {
      state.SkipWithError(error.c_str());
      break;
    }
    session::Script script = parsed(text);
    script.steps.resize(script.steps.size() / 3);  // the first minute or so
    front::VideoFront front(std::move(script), std::move(encoder), true, nullptr);
    pc::power_on(front, settings_for(info, scratch.path()));
    try {
      zelbrock::main();
    } catch (const pc::RunEnded&) {
    }
    emulated += pc::machine().clock.now_ns();
    launch::release_program_heap(info);
    info.reloaded();
    if (!front.finish()) state.SkipWithError(front.error().c_str());
    pc::machine().front = nullptr;
  }
  fs::remove(path);
  state.counters["x_real_time"] =
      benchmark::Counter(double(emulated) / 1e9, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Export, webm, "bench.webm")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, mp4, "bench.mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, gif, "bench.gif")->Unit(benchmark::kMillisecond)->UseRealTime();

// Five minutes of the games recorded as the window records, with a table
// to start from, and its link: deflate-raw (zlib's default level, as the
// browser's CompressionStream) in base64url.
void print_link_size() {
  const pc::ProgramInfo info = zelbrock::program_info();
  session::ScratchSaves scratch(std::vector<session::CarriedFile>{
      {"HSCR.DAT", "Ada\r\n9000\r\nBob\r\n500\r\nCyd\r\n40\r\nDee\r\n7\r\n"}});
  const fs::path path = fs::path(scratch.path()) / "five.zbs";
  std::string error;
  auto recorder = session::Recorder::create(path.string(), false, error);
  session::Script script = parsed(games_for(5));
  script.steps.erase(std::remove_if(script.steps.begin(), script.steps.end(), [](const auto& s) {
                       return std::holds_alternative<session::step::End>(s.action);
                     }), script.steps.end());
  session::HeadlessFront front(std::move(script), true, 0);
  const pc::PowerOnSettings settings = settings_for(info, scratch.path());
  pc::power_on(front, settings);
  recorder->start(settings);
  try {
    zelbrock::main();
  } catch (const pc::RunEnded& ended) {
    recorder->finish(&ended);
  }
  const std::uint64_t length = pc::machine().clock.now_ns();
  launch::release_program_heap(info);
  info.reloaded();
  recorder.reset();
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();

  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  const std::size_t compressed = z.total_out;
  deflateEnd(&z);
  const double minutes = double(length) / double(kMinuteNs);
  const std::size_t characters = (compressed * 4 + 2) / 3;
  std::printf("link for %.1f min of keyboard play: recording %zu bytes, deflate-raw %zu, "
              "base64url %zu characters (%.0f for five minutes)\n",
              minutes, text.size(), compressed, characters, double(characters) * 5 / minutes);
}

}  // namespace

int main(int argc, char** argv) {
  print_link_size();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// Timing of the virtual PC.
//
// Calibration: runs the game's own set_delay_size on a fresh PC and reports
// the passes per clock tick it counted and the level-0 row time that follows
// in emulated seconds (a row step is starting_delay / 0.01 passes of the play
// loop's wait, each one keyboard test and four mouse-driver calls).
//
// HeadlessPolling: the play loop's wait pass (kbhit, readmousediff, three
// buttonpressed) on the headless front, reporting emulated seconds per real
// second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "pc/costs.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#ifdef HAVE_CALIBRATION
#include "shell/calibration.hpp"
#include "state/game_state.hpp"
#endif

namespace {

session::HeadlessFront& fresh_pc() {
  // A script-less front that lets the program poll for an emulated day.
  static session::HeadlessFront* front = nullptr;
  delete front;
  front = new session::HeadlessFront(session::Script{}, true, 86'400'000'000'000ull);
  pc::power_on(*front);
  return *front;
}

void wait_pass() {
  using namespace zelbrock;
  if (kbhit()) getch();
  readmousediff();
  if (buttonpressed() != 1 && buttonpressed() != 2) {
  }
  benchmark::DoNotOptimize(buttonpressed());
}

#ifdef HAVE_CALIBRATION
void Calibration(benchmark::State& state) {
  double passes = 0, row_seconds = 0;
  for (auto _ : state) {
    fresh_pc();
    zelbrock::set_delay_size();
    passes = zelbrock::starting_delay * 2 / 0.01;
    // Time one level-0 row step: starting_delay / 0.01 passes of the wait.
    std::uint64_t start = pc::machine().clock.now_ns();
    for (double delay = 0.0; delay < zelbrock::starting_delay; delay += 0.01) wait_pass();
    row_seconds = double(pc::machine().clock.now_ns() - start) / 1e9;
  }
  state.counters["passes_per_tick"] = passes;
  state.counters["starting_delay"] = zelbrock::starting_delay;
  state.counters["row_step_s"] = row_seconds;
}
BENCHMARK(Calibration)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

void HeadlessPolling(benchmark::State& state) {
  fresh_pc();
  std::uint64_t emulated = 0;
  auto real_start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::uint64_t before = pc::machine().clock.now_ns();
    for (int i = 0; i < 1000; ++i) wait_pass();
    emulated += pc::machine().clock.now_ns() - before;
  }
  double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
  state.counters["emulated_s_per_real_s"] = double(emulated) / 1e9 / real;
  state.counters["pass_emulated_us"] =
      double(pc::cost::keyboard_call_ns + 4 * pc::cost::mouse_call_ns) / 1000.0;
}
BENCHMARK(HeadlessPolling)->Unit(benchmark::kMicrosecond);

// The high-score screen's and the calibration's wait: counter() until the
// tick changes, a tick at a time. Reports the host time of one read (each
// is one emulated microsecond) and emulated seconds per real second.
void TickRead(benchmark::State& state) {
  fresh_pc();
  std::uint64_t reads = 0, emulated = 0;
  for (auto _ : state) {
    std::uint64_t before = pc::machine().clock.now_ns();
    const uint16_t count = zelbrock::counter();
    std::uint64_t n = 1;
    while (zelbrock::counter() == count) ++n;
    reads += n;
    emulated += pc::machine().clock.now_ns() - before;
  }
  state.counters["reads"] = benchmark::Counter(double(reads), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_read"] =
      benchmark::Counter(double(reads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_real_time"] =
      benchmark::Counter(double(emulated) / 1e9, benchmark::Counter::kIsRate);
}
BENCHMARK(TickRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

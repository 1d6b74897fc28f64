// zelbrock [OPTION]...: the program on the virtual PC in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pc/boot.hpp"
#include "pc/command_line.hpp"
#include "pc/machine.hpp"
#include "pc/window_front.hpp"

namespace pc {

namespace {

// Seconds since 1970 on the host's local clock: DOS keeps local time.
std::int64_t local_epoch_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is the offset east of UTC in seconds, so two hours ahead adds 7200.
  return std::int64_t(now) + local.tm_gmtoff;
}

// Unset, empty and "0" all mean no statistics.
bool stats_wanted() {
  const char* value = std::getenv("ZELBROCK_STATS");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

int run_window(int argc, char** argv, Program program) {
  PowerOnSettings settings;
  settings.epoch_seconds = local_epoch_seconds();
  CommandLine command_line(
      "zelbrock", "[OPTION]...",
      "Plays Zelbrock in a window, from the directory that holds its data files.");
  command_line.flag("no-mouse", "play without a mouse driver",
                    [&] { settings.mouse_present = false; });
  command_line.notes(
      "In the window: Alt+Enter or F11 fullscreen; F12 screenshot (zelbrock-0001.png, ...);\n"
      "Ctrl+F10 captures the mouse for mouse play and lets it go.\n");
  // A status from the parser ends the run before any window front exists.
  if (auto status = command_line.parse(argc, argv)) return *status;

  int status = 0;
  std::uint64_t emulated_end = 0;
  WindowFront::Stats stats;
  {
    // The block bounds the front's life: its destructor closes the window before the statistics
    // are printed. That is why the end time and the counters are copied out inside it.
    WindowFront front;
    power_on(front, settings);
    front.start_clock();
    try {
      // The program either returns, which leaves the status at 0, or ends through RunEnded, which
      // carries its own status; a nonzero one is also reported on stderr.
      program();
    } catch (const RunEnded& ended) {
      status = ended.status;
      if (status != 0) std::fprintf(stderr, "zelbrock: %s\n", ended.what());
    }
    std::fflush(stdout);
    emulated_end = machine().clock.now_ns();
    stats = front.stats();
  }
  // The front is destroyed by now, so the machine must not keep a pointer to it.
  machine().front = nullptr;
  if (stats_wanted())
    std::fprintf(stderr,
                 "window front: %.2f s real, %.2f s emulated, %llu presents (%.1f a second), "
                 "%llu syncs, %llu clock jumps, renderer %s\n",
                 double(stats.real_ns) / 1e9, double(emulated_end) / 1e9,
                 static_cast<unsigned long long>(stats.presents),
                 stats.real_ns ? double(stats.presents) * 1e9 / double(stats.real_ns) : 0.0,
                 static_cast<unsigned long long>(stats.syncs),
                 static_cast<unsigned long long>(stats.clock_jumps),
                 stats.renderer.empty() ? "none" : stats.renderer.c_str());
  return status;
}

}  // namespace pc

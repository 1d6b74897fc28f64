/*
 * Shared steps for the program's entry points: registering the PC's options, loading a script,
 * filling in the power-on settings and making a scripted run. One PowerOnSettings passes through
 * them by reference, and each step adds to what the earlier ones left there. Power-on reads it
 * last, so every change has to come before run_scripted.
 */
#include "launch/boot.hpp"

#include <cstdio>
#include <ctime>
#include <variant>

#include "launch/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"

namespace launch {

// Adds the zone's offset from UTC, so at two hours east the result is 7200 more than the UTC
// count.
std::int64_t local_epoch_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::int64_t(now) + local.tm_gmtoff;
}

std::string default_epoch_text() {
  return std::to_string(pc::PowerOnSettings{}.epoch_seconds) + ", June 1994";
}

// The callbacks hold references to `settings` and `options`, so both must outlive the parsing of
// the command line.
void add_pc_options(CommandLine& command_line, const char* display_note,
                    const std::string& time_default, pc::PowerOnSettings& settings,
                    PcOptions& options) {
  command_line.flag("no-display",
                    std::string(display_note) + "setting the graphics mode fails, as with no VGA",
                    [&options] { options.display = false; });
  command_line.flag("no-mouse", "run without a mouse driver",
                    [&settings] { settings.mouse_present = false; });
  command_line.option(
      "time", "EPOCH", "the PC's clock at power-on, in seconds since 1970\n(" + time_default + ")",
      whole_number(session::kEarliestEpochSeconds, session::kLatestEpochSeconds, options.epoch));
}

std::optional<session::Script> load_scripted_run(const std::string& path,
                                                 std::optional<long long> chosen_epoch,
                                                 pc::PowerOnSettings& settings) {
  auto loaded = session::load_script(path, settings.program_name);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return std::nullopt;
  }
  session::Script script = std::get<session::Script>(std::move(loaded));
  settings = session::script_power_on(script, settings);
  // Has to follow script_power_on, whose result replaces the settings whole, epoch included.
  if (chosen_epoch) settings.epoch_seconds = *chosen_epoch;
  return script;
}

void use_program_files(pc::PowerOnSettings& settings, const pc::ProgramInfo& info) {
  settings.data_files = info.data_files;
  settings.data_file_size = info.data_file_size;
  settings.saved_files = info.saved_files;
}

void release_program_heap(const pc::ProgramInfo& info) {
  pc::release_heap();
  // The hook is optional, and runs once the heap is already released.
  if (info.heap_released) info.heap_released();
}

int run_scripted(pc::Front& front, const pc::PowerOnSettings& settings, pc::Program program,
                 const pc::ProgramInfo& info, const char* name) {
  power_on(front, settings);
  // Stays 0 when the program simply returns; a RunEnded brings its own status.
  int status = 0;
  try {
    program();
  } catch (const pc::RunEnded& ended) {
    status = ended.status;
    if (status != 0) std::fprintf(stderr, "%s: %s\n", name, ended.what());
  }
  // A lost save replaces only a status of 0: a run that ended with 3 still returns 3.
  if (status == 0 && pc::machine().file_messages.lost_saves > 0) {
    std::fprintf(stderr, "%s: the run lost a save (said above)\n", name);
    status = kSaveLostStatus;
  }
  release_program_heap(info);  // whatever the program still held when the run ended
  std::fflush(stdout);
  std::fprintf(stderr, "video mode: %d\n", pc::machine().vga.mode());
  return status;
}

}  // namespace launch

// run_browser: the page's program, on the canvas or on a script.
#include <emscripten.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "front/browser/front.hpp"
#include "front/browser/script.hpp"
#include "launch/boot.hpp"
#include "launch/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/script.hpp"

// Brings HSCR.DAT back from the browser's storage into the save directory
// (the page says once when it cannot store).
EM_ASYNC_JS(void, zb_page_load_saves, (const char* directory), {
  await Module.page.loadSaves(UTF8ToString(directory));
});

// The program has ended (or never started, for a bad address): the page
// says so and offers to start again. A scripted run's page has no say.
EM_JS(void, zb_page_ended, (int status), {
  if (Module.page.ended) Module.page.ended(status);
});

namespace launch {

namespace {

// Where the page's file system keeps the data files (embedded in the page)
// and the saves (IndexedDB, through IDBFS).
constexpr const char* kDataDirectory = "/data";
constexpr const char* kSaveDirectory = "/save";

// Seconds since 1970 on the player's local clock: DOS keeps local time.
std::int64_t local_epoch_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::int64_t(now) + local.tm_gmtoff;
}

int run_on_canvas(pc::PowerOnSettings settings, Program program, const ProgramInfo& info) {
  settings.directories = {kDataDirectory, kSaveDirectory};
  settings.program_name = "zelbrock";
  zb_page_load_saves(kSaveDirectory);
  int status = 0;
  {
    front::BrowserFront front;
    power_on(front, settings);
    front.start_clock();
    try {
      program();
    } catch (const pc::RunEnded& ended) {
      status = ended.status;
      if (status != 0) std::fprintf(stderr, "zelbrock: %s\n", ended.what());
    }
    release_program_heap(info);  // whatever the program still held when the run ended
    std::fflush(stdout);
  }
  pc::machine().front = nullptr;
  zb_page_ended(status);
  return status;
}

}  // namespace

int run_browser(int argc, char** argv, Program program, const ProgramInfo& info) {
  pc::PowerOnSettings settings;
  use_program_files(settings, info);
  bool display = true;
  std::string script_path;
  std::optional<long long> epoch;
  CommandLine command_line(
      "zelbrock-page", "[OPTION]... [SCRIPT]",
      "Plays Zelbrock on the page's canvas; with SCRIPT, runs that input script in\n"
      "emulated time as zelbrock-headless does (docs/headless.md).");
  command_line.flag("no-display", "with SCRIPT: setting the graphics mode fails, as with no VGA",
                    [&] { display = false; });
  command_line.flag("no-mouse", "run without a mouse driver",
                    [&] { settings.mouse_present = false; });
  command_line.option(
      "time", "EPOCH",
      "the PC's clock at power-on, in seconds since 1970\n"
      "(default: the local time; with SCRIPT 770558400, June 1994)",
      whole_number(session::kEarliestEpochSeconds, session::kLatestEpochSeconds, epoch));
  command_line.notes(info.controls);
  command_line.operand("SCRIPT", [&](const std::string& path) -> std::optional<std::string> {
    script_path = path;
    return std::nullopt;
  }, false);
  if (auto status = command_line.parse(argc, argv)) {
    zb_page_ended(*status);
    return *status;
  }

  if (!script_path.empty()) {
    // The run's save directory is the page's current directory, which the
    // page fills with the run's files (a table to start from) beforehand.
    settings.directories = {kDataDirectory, "."};
    settings.program_name = "zelbrock-headless";
    std::optional<std::int64_t> chosen_epoch;
    if (epoch) chosen_epoch = *epoch;
    return front::run_browser_script(script_path, settings, chosen_epoch, display, program, info);
  }
  settings.epoch_seconds = epoch ? *epoch : local_epoch_seconds();
  return run_on_canvas(settings, program, info);
}

}  // namespace launch

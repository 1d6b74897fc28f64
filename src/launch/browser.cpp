// run_browser: the page's program, on the canvas or on a script.
#include <cstdio>
#include <optional>
#include <string>

#include "front/browser/front.hpp"
#include "front/browser/script.hpp"
#include "launch/boot.hpp"
#include "launch/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/script.hpp"

namespace launch {

namespace {

// Where the page's file system keeps the data files (embedded in the page)
// and the saves (IndexedDB, through IDBFS).
constexpr const char* kDataDirectory = "/data";
constexpr const char* kSaveDirectory = "/save";

int run_on_canvas(pc::PowerOnSettings settings, pc::Program program, const pc::ProgramInfo& info) {
  settings.directories = {kDataDirectory, kSaveDirectory};
  settings.program_name = "zelbrock";
  int status = 0;
  {
    // The front hands the page its keys at once: what is typed while the
    // saves load waits for the program.
    front::BrowserFront front(info);
    front::load_page_saves(kSaveDirectory);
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
  front::tell_page_ended(status);
  return status;
}

}  // namespace

int run_browser(int argc, char** argv, pc::Program program, const pc::ProgramInfo& info) {
  pc::PowerOnSettings settings;
  use_program_files(settings, info);
  std::string script_path;
  PcOptions pc_options;
  CommandLine command_line(
      "zelbrock-page", "[OPTION]... [SCRIPT]",
      "Plays Zelbrock on the page's canvas; with SCRIPT, runs that input script in\n"
      "emulated time as zelbrock-headless does (docs/headless.md).");
  add_pc_options(command_line, "with SCRIPT: ",
                 "default: the local time; with SCRIPT " + default_epoch_text(), settings,
                 pc_options);
  command_line.notes(info.controls);
  // The page names the script it wrote; an address names none.
  command_line.operand("SCRIPT", [&](const std::string& path) -> std::optional<std::string> {
    if (!front::is_page_script(path)) return "the page takes no script path in its address";
    script_path = path;
    return std::nullopt;
  }, false);
  if (auto status = command_line.parse(argc, argv)) {
    front::tell_page_ended(*status);
    return *status;
  }

  if (!script_path.empty()) {
    // The run's save directory is the page's current directory, which the
    // page fills with the run's files (a table to start from) beforehand.
    settings.directories = {kDataDirectory, "."};
    settings.program_name = "zelbrock-headless";
    std::optional<session::Script> script = load_scripted_run(script_path, pc_options.epoch, settings);
    if (!script) {
      front::tell_page_ended(2);
      return 2;
    }
    front::PageSnapshotFront front(std::move(*script), pc_options.display);
    const int status = run_scripted(front, settings, program, info, "zelbrock-headless");
    pc::machine().front = nullptr;
    front::tell_page_ended(status);
    return status;
  }
  settings.epoch_seconds = pc_options.epoch ? *pc_options.epoch : local_epoch_seconds();
  return run_on_canvas(settings, program, info);
}

}  // namespace launch

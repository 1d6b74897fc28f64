// run_browser: the page's program, on the canvas or on a script.
#include <cstdio>
#include <optional>
#include <string>

#include "front/browser/front.hpp"
#include "front/browser/replay.hpp"
#include "front/browser/script.hpp"
#include "front/browser/viewer.hpp"
#include "launch/boot.hpp"
#include "launch/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/moments.hpp"
#include "session/provenance.hpp"
#include "session/record.hpp"
#include "session/viewer.hpp"
#include "session/script.hpp"
#include "session/starting_files.hpp"

namespace launch {

namespace {

// Where the page's file system keeps the data files (embedded in the page)
// and the saves (IndexedDB, through IDBFS).
constexpr const char* kDataDirectory = "/data";
constexpr const char* kSaveDirectory = "/save";

// Where the page's session is recorded, in the page's memory.
constexpr const char* kRecording = "/session.zbs";

// A replay (a link, a dropped file) watched on the canvas with the page's
// controls, from a scratch save directory holding the table it carries, the
// player's saves left alone. A take-over is recorded as the page's session,
// and offered as the player's replay once a game is over.
int watch_on_canvas(pc::PowerOnSettings settings, pc::Program program, const pc::ProgramInfo& info,
                    session::Script script, std::string text) {
  settings.directories = {kDataDirectory, kSaveDirectory};
  settings.program_name = "zelbrock";
  std::vector<std::string> said;
  const std::vector<session::CarriedFile> files =
      session::program_files(script, info.saved_files, said);
  session::ScratchSaves scratch(files);
  if (auto elsewhere = session::made_elsewhere(script)) said.push_back(*elsewhere);
  for (const std::string& line : said) std::fprintf(stderr, "zelbrock: %s\n", line.c_str());
  settings.directories.save = scratch.path();
  session::Viewer::Replay replay =
      session::Viewer::Replay::of("the replay", std::move(script), std::move(text), settings, files);
  int status = 0;
  {
    front::BrowserFront front(info);
    front::BrowserViewer controls(front);
    session::Viewer viewer(controls, controls, std::move(replay), [](std::string& error) {
      return session::Recorder::create(kRecording, true, error);
    });
    controls.control(viewer);
    viewer.also_told = [](pc::Moment moment, std::uint64_t) {
      if (moment == pc::Moment::kRoundOver) front::offer_page_replay(kRecording);
    };
    if (info.tell_moments) info.tell_moments(session::tell_moment);
    auto restart = [&] {
      release_program_heap(info);
      if (info.reloaded) info.reloaded();
      scratch.refill();
    };
    status = session::run_view(viewer, settings, program, restart, "zelbrock");
    if (info.tell_moments) info.tell_moments(nullptr);
    release_program_heap(info);
    if (info.reloaded) info.reloaded();
    std::fflush(stdout);
  }
  pc::machine().front = nullptr;
  front::tell_page_ended(status);
  return status;
}

// The game on the canvas. The player's session is recorded from power-on,
// and the page offers its replay once a game is over.
int run_on_canvas(pc::PowerOnSettings settings, pc::Program program, const pc::ProgramInfo& info) {
  settings.directories = {kDataDirectory, kSaveDirectory};
  settings.program_name = "zelbrock";
  int status = 0;
  {
    // The front hands the page its keys at once: what is typed while the
    // saves load waits for the program.
    front::BrowserFront front(info);
    front::load_page_saves(kSaveDirectory);
    settings.typematic = front::page_typematic();
    std::string error;
    std::unique_ptr<session::Recorder> record = session::Recorder::create(kRecording, true, error);
    if (!record) std::fprintf(stderr, "zelbrock: %s\n", error.c_str());
    if (record && info.tell_moments) {
      info.tell_moments(session::tell_moment);
      session::receive_moments([&record](pc::Moment moment, std::uint64_t) {
        if (moment != pc::Moment::kRoundOver) return;
        record->wait_to_now();
        front::offer_page_replay(kRecording);
      });
    }
    power_on(front, settings);
    if (record) record->start(settings, "the page");
    front.start_clock();
    try {
      program();
      if (record) record->finish(nullptr);
    } catch (const pc::RunEnded& ended) {
      status = ended.status;
      if (status != 0) std::fprintf(stderr, "zelbrock: %s\n", ended.what());
      if (record) record->finish(&ended);
    }
    session::receive_moments(nullptr);
    if (info.tell_moments) info.tell_moments(nullptr);
    record.reset();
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
  std::string replay_path;
  command_line.option("replay", "FILE",
                      "watch the replay FILE on the canvas with the page's controls,\n"
                      "from the table it carries (the page's own is left alone)",
                      [&](const std::string& value) -> std::optional<std::string> {
                        if (value.empty()) return "an empty file name";
                        replay_path = value;
                        return std::nullopt;
                      });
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
  if (!replay_path.empty()) {
    std::string text;
    auto loaded = session::load_script(replay_path, "zelbrock", &text);
    if (auto* error = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "%s\n", error->c_str());
      front::tell_page_ended(2);
      return 2;
    }
    session::Script replay = std::get<session::Script>(std::move(loaded));
    // Powered on as zelbrock-headless powers on: its default time, not the host's.
    settings.epoch_seconds = pc::PowerOnSettings{}.epoch_seconds;
    settings = session::script_power_on(replay, settings);
    return watch_on_canvas(settings, program, info, std::move(replay), std::move(text));
  }
  settings.epoch_seconds = pc_options.epoch ? *pc_options.epoch : local_epoch_seconds();
  return run_on_canvas(settings, program, info);
}

}  // namespace launch

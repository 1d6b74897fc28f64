// run_browser: the page's program, on the canvas or on a script.
#include <cstdio>
#include <optional>
#include <string>

#include "front/browser/front.hpp"
#include "front/browser/replay.hpp"
#include "front/browser/script.hpp"
#include "launch/boot.hpp"
#include "launch/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/moments.hpp"
#include "session/provenance.hpp"
#include "session/record.hpp"
#include "session/replay.hpp"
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

// The game on the canvas. A session of the player's is recorded from
// power-on, and the page offers its replay once a game is over; a replay
// (`replay`) plays instead from a scratch save directory holding its
// starting files, the player's saves left alone.
int run_on_canvas(pc::PowerOnSettings settings, pc::Program program, const pc::ProgramInfo& info,
                  std::optional<session::Script> replay) {
  settings.directories = {kDataDirectory, kSaveDirectory};
  settings.program_name = "zelbrock";
  std::optional<session::ScratchSaves> replay_saves;
  if (replay) {
    std::vector<std::string> said;
    replay_saves.emplace(session::program_files(*replay, info.saved_files, said));
    if (auto elsewhere = session::made_elsewhere(*replay)) said.push_back(*elsewhere);
    for (const std::string& line : said) std::fprintf(stderr, "zelbrock: %s\n", line.c_str());
    settings.directories.save = replay_saves->path();
  }
  int status = 0;
  {
    // The front hands the page its keys at once: what is typed while the
    // saves load waits for the program.
    front::BrowserFront front(info.alt_keys);
    if (!replay) front::load_page_saves(kSaveDirectory);
    std::optional<session::Replayer> replayer;
    if (replay) replayer.emplace(front, std::move(*replay));
    std::string error;
    std::unique_ptr<session::Recorder> record =
        replay ? nullptr : session::Recorder::create(kRecording, true, error);
    if (!replay && !record) std::fprintf(stderr, "zelbrock: %s\n", error.c_str());
    if (record && info.tell_moments) {
      info.tell_moments(session::tell_moment);
      session::receive_moments([&record](pc::Moment moment, std::uint64_t) {
        if (moment != pc::Moment::kRoundOver) return;
        record->wait_to_now();
        front::offer_page_replay(kRecording);
      });
    }
    power_on(replayer ? static_cast<pc::Front&>(*replayer) : front, settings);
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
                      "play the replay FILE on the canvas in real time, from the\n"
                      "table it carries (the page's own is left alone)",
                      [&](const std::string& value) -> std::optional<std::string> {
                        if (value.empty()) return "an empty file name";
                        replay_path = value;
                        return std::nullopt;
                      });
  command_line.notes(info.controls);
  command_line.operand("SCRIPT", [&](const std::string& path) -> std::optional<std::string> {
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
    if (!script) return 2;
    front::PageSnapshotFront front(std::move(*script), pc_options.display);
    const int status = run_scripted(front, settings, program, info, "zelbrock-headless");
    pc::machine().front = nullptr;
    return status;
  }
  std::optional<session::Script> replay;
  if (!replay_path.empty()) {
    auto loaded = session::load_script(replay_path, "zelbrock");
    if (auto* error = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "%s\n", error->c_str());
      front::tell_page_ended(2);
      return 2;
    }
    replay = std::get<session::Script>(std::move(loaded));
    // Powered on as zelbrock-headless powers on: its default time, not the host's.
    settings.epoch_seconds = pc::PowerOnSettings{}.epoch_seconds;
    settings = session::script_power_on(*replay, settings);
  } else {
    settings.epoch_seconds = pc_options.epoch ? *pc_options.epoch : local_epoch_seconds();
  }
  return run_on_canvas(settings, program, info, std::move(replay));
}

}  // namespace launch

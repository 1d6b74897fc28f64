// zelbrock [OPTION]...: the program on the virtual PC in a window.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "front/window/front.hpp"
#include "front/window/video.hpp"
#include "launch/boot.hpp"
#include "launch/command_line.hpp"
#include "launch/file_places.hpp"
#include "launch/settings_file.hpp"
#include "launch/watch.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/record.hpp"
#include "session/provenance.hpp"
#include "session/replay.hpp"
#include "session/starting_files.hpp"

namespace launch {

namespace {

// An empty path means that the option was not given, and the code below tests for exactly that.
struct SessionOptions {
  std::string record_path, replay_path, watch_path;
  bool overwrite = false;
};

// The callbacks registered here hold references into `session`, so it must still exist when
// run_window calls parse().
void add_session_options(CommandLine& command_line, SessionOptions& session) {
  auto path_into = [](std::string& out) {
    return [&out](const std::string& value) -> std::optional<std::string> {
      // Refused because an empty path already stands for an option that was not given, so the
      // request would be silently ignored.
      if (value.empty()) return "an empty file name";
      out = value;
      return std::nullopt;
    };
  };
  command_line.option("record", "FILE",
                      "write the session to FILE as a script, which\n"
                      "zelbrock-headless replays exactly (docs/headless.md)",
                      path_into(session.record_path));
  command_line.flag("overwrite", "let --record replace an existing FILE",
                    [&session] { session.overwrite = true; });
  command_line.option("replay", "FILE",
                      "show the script FILE in the window in real time as\n"
                      "zelbrock-headless plays it, from the same directories;\n"
                      "keys and mouse are left out",
                      path_into(session.replay_path));
  command_line.option("watch", "FILE",
                      "watch the replay FILE: pause, speeds, seeking, a frame\n"
                      "or a piece at a time, and Enter plays on from there,\n"
                      "recorded into --record FILE or beside FILE (F1 in the\n"
                      "window shows the keys)",
                      path_into(session.watch_path));
}

// Reads the script to replay, if asked; the exit status when the run cannot
// start.
std::optional<int> load_replay(const SessionOptions& session, pc::PowerOnSettings& settings,
                               std::optional<session::Script>& replay_script) {
  if (!session.record_path.empty() && !session.replay_path.empty()) {
    std::fprintf(stderr, "zelbrock: --record and --replay cannot be used together\n");
    return 2;
  }
  // With no replay asked for, `settings` keeps the host's time and the player's typematic rate,
  // and `replay_script` stays empty.
  if (session.replay_path.empty()) return std::nullopt;
  auto loaded = session::load_script(session.replay_path, settings.program_name);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  replay_script = std::get<session::Script>(std::move(loaded));
  // Powered on as zelbrock-headless powers on: its default time and
  // keyboard, not the host's nor the player's.
  settings.epoch_seconds = pc::PowerOnSettings{}.epoch_seconds;
  settings.typematic = pc::PowerOnSettings{}.typematic;
  // Runs after the two resets, so the script's power-on settings are worked out from the defaults
  // and not from the host's time.
  settings = session::script_power_on(*replay_script, settings);
  return std::nullopt;
}

// Creates the recording's file, if asked; the exit status when it cannot.
std::optional<int> create_record(const SessionOptions& session,
                                 std::unique_ptr<session::Recorder>& record) {
  if (session.record_path.empty()) return std::nullopt;
  std::string error;
  record = session::Recorder::create(session.record_path, session.overwrite, error);
  if (record) return std::nullopt;
  std::fprintf(stderr, "zelbrock: %s\n", error.c_str());
  return 2;
}

// Unset, empty and exactly "0" mean no; any other value, even "00", means yes.
bool stats_wanted() {
  const char* value = std::getenv("ZELBROCK_STATS");
  return value && *value && std::strcmp(value, "0") != 0;
}

// Says why the game cannot start, on stderr and, for a player who started it
// from a desktop menu, in a message box.
void tell_no_data(const std::string& why) {
  std::fprintf(stderr, "zelbrock: %s\n", why.c_str());
  std::string text = why;
  // The box shows the sentence without the "zelbrock: " prefix, so it gets a capital. The cast
  // keeps a byte above 127 from reaching toupper() as a negative number.
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  front::show_error_box("Zelbrock", text);
}

}  // namespace

// Works in a fixed order: command line, settings file, script, directories, then power-on and the
// program. A replay overrides the time, typematic rate and save directory set before it. Returns 2
// for options that clash, a script that cannot be loaded or a recording that cannot be created, 1
// for missing data, no scratch directory or a failed display, and otherwise what parse(),
// watch_replay() or the program's end gives.
int run_window(int argc, char** argv, pc::Program program, const pc::ProgramInfo& info) {
  pc::PowerOnSettings settings;
  settings.epoch_seconds = local_epoch_seconds();
  const HostEnvironment host = HostEnvironment::of_this_process();
  PlaceChoices places;
  front::WindowOptions options;
  options.pad = info.pad;
  CommandLine command_line("zelbrock", "[OPTION]...", "Plays Zelbrock in a window.");
  command_line.flag("no-mouse", "play without a mouse driver",
                    [&] { settings.mouse_present = false; });
  command_line.flag("no-focus-pause", "keep running while the window is in the background",
                    [&] { options.focus_pause = false; });
  command_line.option("data-dir", "DIR", "read the fonts and pictures from DIR",
                      directory_name(places.data_dir));
  command_line.option("save-dir", "DIR", "keep the high-score table in DIR",
                      directory_name(places.save_dir));
  SessionOptions session;
  add_session_options(command_line, session);
  // Three states: no value means the usual file, an empty string means no file at all
  // (--no-settings), and anything else names the file to use.
  std::optional<std::string> settings_path;
  command_line.option("settings", "FILE", "keep the player's settings in FILE",
                      [&settings_path](const std::string& value) -> std::optional<std::string> {
                        if (value.empty()) return "an empty file name";
                        settings_path = value;
                        return std::nullopt;
                      });
  command_line.flag("no-settings", "read and write no settings file: the defaults",
                    [&settings_path] { settings_path = ""; });
  const std::string usual_settings = default_settings_file(host);
  command_line.notes(info.controls + info.pad_controls +
                     "In the window: Alt+Enter or F11 fullscreen; F12 screenshot\n"
                     "(zelbrock-0001.png, ...); Ctrl+F10 captures the mouse for mouse play\n"
                     "and lets it go; F1 (or a pad's Guide button) opens the settings. The\n"
                     "game pauses while the window is in the background.\n\n" +
                     places_help(FrontKind::kWindow, host) + "\n" +
                     settings_help(usual_settings, info.actions));
  if (auto status = command_line.parse(argc, argv)) return *status;
  // value_or() falls back when neither option was given; the empty string of --no-settings is a
  // value and goes through as it is.
  SettingsFile settings_file =
      SettingsFile::load(settings_path.value_or(usual_settings), front::default_settings(info));
  for (const std::string& message : settings_file.messages())
    std::fprintf(stderr, "zelbrock: %s\n", message.c_str());
  options.settings = settings_file.settings();
  // The reference stays good because `settings_file` lives until run_window returns, longer than
  // the window front in the inner block.
  options.settings_changed = [&settings_file](const front::Settings& changed) {
    return settings_file.save(changed);
  };
  // Must come before load_replay(), which puts the default rate back for a replay.
  settings.typematic = settings_file.settings().typematic;
  if (!session.watch_path.empty() && !session.replay_path.empty()) {
    std::fprintf(stderr, "zelbrock: --watch and --replay cannot be used together\n");
    return 2;
  }
  std::optional<session::Script> replay_script;
  if (auto status = load_replay(session, settings, replay_script)) return *status;
  if (replay_script) {
    options.replay_name = std::filesystem::path(session.replay_path).filename().string();
    // filename() is empty for a path that ends in a slash; the whole path is then used instead.
    if (options.replay_name.empty()) options.replay_name = session.replay_path;
  }

  // A replay reads its data files where zelbrock-headless would.
  const bool watched = !session.watch_path.empty();
  SettledPlaces settled = settle_places(
      places, replay_script || watched ? FrontKind::kHeadless : FrontKind::kWindow, info.data_files,
      host);
  if (!settled.no_data.empty()) {
    tell_no_data(settled.no_data);
    return 1;
  }
  for (const std::string& warning : settled.warnings)
    std::fprintf(stderr, "zelbrock: %s\n", warning.c_str());
  settings.directories = settled.directories;
  use_program_files(settings, info);
  // Copies the save directory now: a replay later swaps settings.directories.save for its scratch
  // directory, and screenshots must not end up there.
  options.screenshot_directory = [save = settled.directories.save] {
    return screenshot_directory(save);
  };
  if (watched)
    return watch_replay({session.watch_path, session.record_path, session.overwrite}, options,
                        settings, program, info);
  // A replay runs from a scratch save directory that holds the files the
  // script carries (a recording's starting table): it never reads or writes
  // a table of the player's.
  std::optional<session::ScratchSaves> replay_saves;
  if (replay_script) {
    std::vector<std::string> left_out;
    replay_saves.emplace(session::program_files(*replay_script, info.saved_files, left_out));
    for (const std::string& line : left_out) std::fprintf(stderr, "zelbrock: %s\n", line.c_str());
    // Going on without the scratch directory would leave the run on the save directory settled
    // above, which may be the player's own.
    if (!replay_saves->ok()) {
      std::fprintf(stderr, "zelbrock: %s\n", replay_saves->why().c_str());
      return 1;
    }
    // `replay_saves` is declared outside the block below, so the scratch directory's owner
    // outlives the whole run.
    settings.directories.save = replay_saves->path();
    if (auto elsewhere = session::made_elsewhere(*replay_script))
      std::fprintf(stderr, "zelbrock: %s\n", elsewhere->c_str());
  }
  std::unique_ptr<session::Recorder> record;
  // Left until the other checks have passed, so that a run which could not start creates no
  // recording file and, with --overwrite, replaces none.
  if (auto status = create_record(session, record)) return *status;

  int status = 0;
  std::uint64_t emulated_end = 0;
  front::WindowFront::Stats stats;
  {
    front::WindowFront front(options);
    std::optional<session::Replayer> replay;
    // Moves the script out, so `replay_script` must not be read after this. The replayer is built
    // on `front` and, being declared after it, is destroyed first.
    if (replay_script) replay.emplace(front, std::move(*replay_script));
    // The cast gives both branches one type, pc::Front&, so the machine is powered on with either
    // the replayer or the bare window.
    pc::power_on(replay ? static_cast<pc::Front&>(*replay) : front, settings);
    if (record) record->start(settings);
    front.start_clock();
    try {
      // The program ends in one of two ways: it returns, or it throws pc::RunEnded, which carries
      // the status. Both finish the recording and go on to the clean-up below; an exception of
      // another type is not caught here.
      program();
      // The program has said why in its own words ("Error initializing
      // Graphics"); the status says it to a script.
      if (front.display_failed()) status = 1;
      if (record) record->finish(nullptr);
    } catch (const pc::RunEnded& ended) {
      status = ended.status;
      if (status != 0) std::fprintf(stderr, "zelbrock: %s\n", ended.what());
      if (record) record->finish(&ended);
    }
    release_program_heap(info);  // whatever the program still held when the run ended
    record.reset();  // before the window front lets go of the keys it holds
    std::fflush(stdout);
    emulated_end = pc::machine().clock.now_ns();
    // Copied, like the emulated time above, because the report is printed after `front` is gone.
    stats = front.stats();
    // The window's place, if the player moved it, and anything not kept yet.
    if (auto failure = settings_file.save(front.settings()))
      std::fprintf(stderr, "zelbrock: %s\n", failure->c_str());
  }
  // The front and any replayer were destroyed with the block, so the machine must not keep a
  // pointer to them.
  pc::machine().front = nullptr;
  // A real time of zero prints a rate of 0.0 instead of dividing by it; 600 presents in
  // 10,000,000,000 ns print as 60.0 a second.
  if (stats_wanted())
    std::fprintf(stderr,
                 "window front: %.2f s real, %.2f s emulated, %llu presents (%.1f a second), "
                 "%llu syncs, %llu clock jumps, %llu pauses, drawing: %s\n",
                 double(stats.real_ns) / 1e9, double(emulated_end) / 1e9,
                 static_cast<unsigned long long>(stats.presents),
                 stats.real_ns ? double(stats.presents) * 1e9 / double(stats.real_ns) : 0.0,
                 static_cast<unsigned long long>(stats.syncs),
                 static_cast<unsigned long long>(stats.clock_jumps),
                 static_cast<unsigned long long>(stats.pauses),
                 stats.drawing.empty() ? "none" : stats.drawing.c_str());
  return status;
}

}  // namespace launch

/*
 * Plays a replay in a window and lets the player take the game over. watch_replay loads the
 * script, settles the power-on settings, fills a scratch save directory and hands a Replay made of
 * these to session::Viewer, which run_view drives. The front, its controls and the viewer share
 * one inner block, are joined after construction and are unhooked before the block ends.
 * continued_recorder is passed as a callback, so a recording is opened when the viewer asks for
 * one.
 */
#include "launch/watch.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <variant>

#include "front/window/viewer.hpp"
#include "launch/boot.hpp"
#include "session/headless.hpp"
#include "session/moments.hpp"
#include "session/provenance.hpp"
#include "session/record.hpp"
#include "session/starting_files.hpp"
#include "session/viewer.hpp"

namespace launch {

namespace {

constexpr const char* kName = "zelbrock";
// Names tried beside the replay for a continued one: NAME-continued.zbs,
// then NAME-continued-2.zbs and on.
constexpr int kMaxContinuedNames = 999;

std::unique_ptr<session::Recorder> continued_recorder(const WatchChoice& choice,
                                                      std::string& error) {
  if (!choice.record_path.empty())
    return session::Recorder::create(choice.record_path, choice.overwrite, error);
  const std::filesystem::path replay(choice.path);
  const std::string stem = (replay.parent_path() / replay.stem()).string() + "-continued";
  // For runs/a.zbs the names are runs/a-continued.zbs, runs/a-continued-2.zbs and so on up to 999.
  for (int n = 1; n <= kMaxContinuedNames; ++n) {
    const std::string path = stem + (n > 1 ? "-" + std::to_string(n) : "") + ".zbs";
    // symlink_status does not follow links, so a link that leads nowhere counts as taken too.
    if (std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found)
      continue;
    // The first free name is the one try: if create fails, its null recorder and error go back and
    // the next number is not tried.
    auto recorder = session::Recorder::create(path, false, error);
    if (recorder) std::fprintf(stderr, "%s: the game taken over is recorded in %s\n", kName, path.c_str());
    return recorder;
  }
  error = "every name from " + stem + ".zbs on is taken";
  return nullptr;
}

}  // namespace

int watch_replay(const WatchChoice& choice, front::WindowOptions options,
                 pc::PowerOnSettings settings, pc::Program program, const pc::ProgramInfo& info) {
  std::string text;
  auto loaded = session::load_script(choice.path, kName, &text);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  session::Script script = std::get<session::Script>(std::move(loaded));
  // Powered on as zelbrock-headless powers on: its default time and
  // keyboard, not the host's nor the player's.
  settings.epoch_seconds = pc::PowerOnSettings{}.epoch_seconds;
  settings.typematic = pc::PowerOnSettings{}.typematic;
  // Comes after the defaults above, so that the script's own power-on settings are applied over
  // them.
  settings = session::script_power_on(script, settings);

  std::vector<std::string> left_out;
  const std::vector<session::CarriedFile> files =
      session::program_files(script, info.saved_files, left_out);
  session::ScratchSaves scratch(files);
  for (const std::string& line : left_out) std::fprintf(stderr, "%s: %s\n", kName, line.c_str());
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s: %s\n", kName, scratch.why().c_str());
    return 1;
  }
  settings.directories.save = scratch.path();
  // Asked before the script is moved into the replay below, and kept because the window shows it
  // too.
  const std::optional<std::string> elsewhere = session::made_elsewhere(script);
  if (elsewhere) std::fprintf(stderr, "%s: %s\n", kName, elsewhere->c_str());

  std::string name = std::filesystem::path(choice.path).filename().string();
  if (name.empty()) name = choice.path;
  session::Viewer::Replay replay = session::Viewer::Replay::of(
      std::move(name), std::move(script), std::move(text), settings, files);
  options.replay_name = replay.name;

  int status = 0;
  {
    front::WindowFront front(options);
    front::WindowViewer controls(front, info.turn_name);
    session::Viewer viewer(front, controls, std::move(replay),
                           [&choice](std::string& error) { return continued_recorder(choice, error); });
    controls.control(viewer);
    front.set_viewer(&controls);
    if (elsewhere) front.tell(*elsewhere);
    if (info.tell_moments) info.tell_moments(session::tell_moment);
    // Puts back what a run leaves changed: the program's heap, its state through reloaded, and the
    // files in the scratch directory.
    auto restart = [&] {
      release_program_heap(info);
      if (info.reloaded) info.reloaded();
      scratch.refill();
    };
    status = session::run_view(viewer, settings, program, restart, kName);
    if (front.display_failed()) status = 1;
    if (info.tell_moments) info.tell_moments(nullptr);
    release_program_heap(info);
    if (info.reloaded) info.reloaded();
    // controls is declared after front and so destroyed before it; front has to let go of it
    // first.
    front.set_viewer(nullptr);
    std::fflush(stdout);
  }
  pc::machine().front = nullptr;
  return status;
}

}  // namespace launch

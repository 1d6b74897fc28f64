/*
 * Runs a script without a window: it reads the command line, loads the script, settles the
 * directories and then hands over to the scripted run or, in a build with video, to the video
 * export. Each stage can end the run with its own status: parse with 0 or 2, a script that does
 * not load with 2, a data directory without the files with 1. Warnings go to stderr and the run
 * continues. The option checks fill local variables of run_headless by reference, so those are not
 * to be read before parse returns.
 */
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "launch/boot.hpp"
#include "launch/command_line.hpp"
#include "launch/file_places.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/provenance.hpp"
#include "session/starting_files.hpp"
#if ZELBROCK_VIDEO
#include "front/video/encoder.hpp"
#include "launch/video.hpp"
#endif

namespace launch {

namespace {
// The script format's document as installed: beside this program's install
// when it is there (PREFIX/share/doc/zelbrock/docs, whatever the prefix),
// else where the configured install puts it.
std::string script_format_document(const HostEnvironment& host) {
  namespace fs = std::filesystem;
  if (!host.executable_directory.empty()) {
    // From "/opt/z/bin" the ".." folds away, and the document is looked for under "/opt/z". This
    // is done on the text of the path, without following links.
    const fs::path beside =
        (fs::path(host.executable_directory) / ".." / ZELBROCK_SCRIPT_DOC).lexically_normal();
    std::error_code error;
    if (fs::is_regular_file(beside, error)) return beside.string();
  }
  return ZELBROCK_INSTALLED_SCRIPT_DOC;
}
}  // namespace

int run_headless(int argc, char** argv, pc::Program program, const pc::ProgramInfo& info) {
  pc::PowerOnSettings settings;
  settings.program_name = "zelbrock-headless";
  // Gathered before the command line is built, because the help texts already name directories
  // taken from it.
  const HostEnvironment host = HostEnvironment::of_this_process();
  PlaceChoices places;
  std::string script_path;
  // Unlike the save directory, this one has its default set here and is not passed through
  // settle_places.
  std::string snapshot_directory = ".";
  PcOptions pc_options;
  CommandLine command_line(
      "zelbrock-headless", "[OPTION]... SCRIPT",
      "Runs Zelbrock from the current directory on the input script SCRIPT (- reads it\n"
      "from standard input), in emulated time, with no window. The script format is in\n" +
          script_format_document(host) + " (docs/headless.md of the source).");
  add_pc_options(command_line, "",
                 "it seeds the pieces; it wins over the script's `time`;\ndefault " +
                     default_epoch_text(),
                 settings, pc_options);
  command_line.option("data-dir", "DIR", "read the fonts and pictures from DIR",
                      directory_name(places.data_dir));
  command_line.option("save-dir", "DIR", "read and write the high-score table in DIR",
                      directory_name(places.save_dir));
  // Notes are printed after the options whatever the order of these calls, so options registered
  // below still come before them.
  command_line.notes(info.controls + places_help(FrontKind::kHeadless, host));
  command_line.option("snap-dir", "DIR",
                      "where `snap NAME` writes NAME.png and NAME.raw\n"
                      "(default: the current directory)",
                      [&](const std::string& value) -> std::optional<std::string> {
                        // An empty value can really arrive, from "--snap-dir=" or from an empty
                        // argument.
                        if (value.empty()) return "no directory given";
                        snapshot_directory = value;
                        return std::nullopt;
                      });
#if ZELBROCK_VIDEO
  // Without ZELBROCK_VIDEO neither this variable nor the two options below are compiled in, and
  // the export branch further down goes with them.
  VideoChoice video;
  command_line.option("video", "FILE",
                      "write the run to the video FILE instead, every retrace's\n"
                      "picture: .webm (VP9, lossless), .mp4 (H.264) or .gif;\n"
                      "the high-score table is left as it was",
                      [&](const std::string& value) -> std::optional<std::string> {
                        if (value.empty()) return "an empty file name";
                        video.path = value;
                        return std::nullopt;
                      });
  // At the default of 3, a 320 x 200 screen gives 960 x 600. The upper bound comes from the
  // encoder, while the 8 in the help is plain text, so a change to kMaxScale has to be repeated
  // there.
  command_line.option("scale", "N",
                      "the video's pixels, N x N screen pixels each (1 to 8,\n"
                      "default 3: 960 x 600)",
                      whole_number(1, front::VideoEncoder::kMaxScale, video.scale));
#endif
  // The path is accepted unchecked, "-" included; whether it can be read shows when the script is
  // loaded.
  command_line.operand("SCRIPT", [&](const std::string& path) -> std::optional<std::string> {
    script_path = path;
    return std::nullopt;
  }, true);
  // The test is whether a status is present, not its value, so the 0 after --help also leaves
  // here.
  if (auto status = command_line.parse(argc, argv)) return *status;

  // Loaded before settle_places, so a script that fails to load does not leave a newly made save
  // directory behind.
  std::optional<session::Script> script = load_scripted_run(script_path, pc_options.epoch, settings);
  if (!script) return 2;

  SettledPlaces settled = settle_places(places, FrontKind::kHeadless, info.data_files, host);
  // For this front no_data is set when --data-dir named a directory with none of the files; a
  // failed search without that option arrives as a warning.
  if (!settled.no_data.empty()) {
    std::fprintf(stderr, "zelbrock-headless: %s\n", settled.no_data.c_str());
    return 1;
  }
  for (const std::string& warning : settled.warnings)
    std::fprintf(stderr, "zelbrock-headless: %s\n", warning.c_str());
  settings.directories = settled.directories;
  use_program_files(settings, info);
  // Has to read the script here, as both ways of running it below move it away.
  if (auto elsewhere = session::made_elsewhere(*script))
    std::fprintf(stderr, "zelbrock-headless: %s\n", elsewhere->c_str());
#if ZELBROCK_VIDEO
  // Returns before the starting files are placed, so this function writes none into the save
  // directory for an export. The snapshot directory is not passed on either.
  if (!video.path.empty())
    return export_video(video, std::move(*script), settings, pc_options.display, program, info);
#endif
  // The files the script starts from go where the program reads them.
  std::vector<std::string> said;
  // said is handed in for messages; those from placing the files are added after them, and the lot
  // is printed before the run begins.
  const auto files = session::program_files(*script, info.saved_files, said);
  for (std::string& line : session::place_starting_files(files, settings.directories.save))
    said.push_back(std::move(line));
  for (const std::string& line : said) std::fprintf(stderr, "zelbrock-headless: %s\n", line.c_str());

  // The front takes over the script here, so nothing after this line may use it.
  session::HeadlessFront front(std::move(*script), pc_options.display);
  front.set_snapshot_directory(snapshot_directory);
  return run_scripted(front, settings, program, info, "zelbrock-headless");
}

}  // namespace launch

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "pc/boot.hpp"
#include "pc/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/file_places.hpp"
#include "pc/headless.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {
// The script format's document as installed: beside this program's install
// when it is there (PREFIX/share/doc/zelbrock/docs, whatever the prefix),
// else where the configured install puts it.
std::string script_format_document(const HostEnvironment& host) {
  namespace fs = std::filesystem;
  if (!host.executable_directory.empty()) {
    const fs::path beside =
        (fs::path(host.executable_directory) / ".." / ZELBROCK_SCRIPT_DOC).lexically_normal();
    std::error_code error;
    if (fs::is_regular_file(beside, error)) return beside.string();
  }
  return ZELBROCK_INSTALLED_SCRIPT_DOC;
}
}  // namespace

int run_headless(int argc, char** argv, Program program, const ProgramInfo& info) {
  PowerOnSettings settings;
  settings.program_name = "zelbrock-headless";
  const HostEnvironment host = HostEnvironment::of_this_process();
  PlaceChoices places;
  bool display = true;
  std::string script_path;
  std::string snapshot_directory = ".";
  std::optional<long long> epoch;  // none given: the script's `time`, else the default
  CommandLine command_line(
      "zelbrock-headless", "[OPTION]... SCRIPT",
      "Runs Zelbrock from the current directory on the input script SCRIPT (- reads it\n"
      "from standard input), in emulated time, with no window. The script format is in\n" +
          script_format_document(host) + " (docs/headless.md of the source).");
  command_line.flag("no-display", "setting the graphics mode fails, as with no VGA",
                    [&] { display = false; });
  command_line.flag("no-mouse", "run without a mouse driver",
                    [&] { settings.mouse_present = false; });
  command_line.option("time", "EPOCH",
                      "the PC's clock at power-on, in seconds since 1970\n"
                      "(it seeds the pieces; it wins over the script's `time`;\n"
                      "default 770558400, June 1994)",
                      whole_number(kEarliestEpochSeconds, kLatestEpochSeconds, epoch));
  command_line.option("data-dir", "DIR", "read the fonts and pictures from DIR",
                      directory_name(places.data_dir));
  command_line.option("save-dir", "DIR", "read and write the high-score table in DIR",
                      directory_name(places.save_dir));
  command_line.notes(info.controls + places_help(FrontKind::kHeadless, host));
  command_line.option("snap-dir", "DIR",
                      "where `snap NAME` writes NAME.png and NAME.raw\n"
                      "(default: the current directory)",
                      [&](const std::string& value) -> std::optional<std::string> {
                        if (value.empty()) return "no directory given";
                        snapshot_directory = value;
                        return std::nullopt;
                      });
  command_line.operand("SCRIPT", [&](const std::string& path) -> std::optional<std::string> {
    script_path = path;
    return std::nullopt;
  }, true);
  if (auto status = command_line.parse(argc, argv)) return *status;

  auto loaded = load_script(script_path, settings.program_name);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  Script script = std::get<Script>(std::move(loaded));
  settings = script_power_on(script, settings);
  if (epoch) settings.epoch_seconds = *epoch;

  SettledPlaces settled = settle_places(places, FrontKind::kHeadless, info.data_files, host);
  if (!settled.no_data.empty()) {
    std::fprintf(stderr, "zelbrock-headless: %s\n", settled.no_data.c_str());
    return 1;
  }
  for (const std::string& warning : settled.warnings)
    std::fprintf(stderr, "zelbrock-headless: %s\n", warning.c_str());
  settings.directories = settled.directories;
  use_program_files(settings, info);

  HeadlessFront front(std::move(script), display);
  front.set_snapshot_directory(snapshot_directory);
  return run_scripted(front, settings, program, info, "zelbrock-headless");
}

}  // namespace pc

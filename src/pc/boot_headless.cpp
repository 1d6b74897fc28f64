#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/boot.hpp"
#include "pc/command_line.hpp"
#include "pc/dos.hpp"
#include "pc/file_places.hpp"
#include "pc/headless.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {

// Reads the script at `path` (- for standard input) into `text`: at most
// one byte more than a script may hold, so that the parser can tell a
// longer one. What went wrong, when it cannot be read.
std::optional<std::string> read_script(const std::string& path, std::string& text) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "cannot read the script " + path + ": " + std::strerror(errno);
  std::optional<std::string> failure;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    failure = "the script " + path + " is a directory";
  } else {
    char buffer[1 << 16];
    while (text.size() <= kMaxScriptBytes) {
      const std::size_t wanted = std::min(sizeof buffer, kMaxScriptBytes + 1 - text.size());
      const ssize_t got = ::read(fd, buffer, wanted);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        failure = "cannot read the script " + path + ": " + std::strerror(errno);
        break;
      }
      if (got == 0) break;
      text.append(buffer, std::size_t(got));
    }
  }
  if (!standard_input) ::close(fd);
  return failure;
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
  long long epoch = settings.epoch_seconds;
  CommandLine command_line(
      "zelbrock-headless", "[OPTION]... SCRIPT",
      "Runs Zelbrock from the current directory on the input script SCRIPT (- reads it\n"
      "from standard input), in emulated time, with no window; see docs/headless.md.");
  command_line.flag("no-display", "setting the graphics mode fails, as with no VGA",
                    [&] { display = false; });
  command_line.flag("no-mouse", "run without a mouse driver",
                    [&] { settings.mouse_present = false; });
  command_line.option("time", "EPOCH",
                      "the PC's clock at power-on, in seconds since 1970\n"
                      "(it seeds the pieces; default 770558400, June 1994)",
                      whole_number(0, 2'147'483'647, epoch));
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
  settings.epoch_seconds = epoch;

  std::string text;
  if (auto failure = read_script(script_path, text)) {
    std::fprintf(stderr, "zelbrock-headless: %s\n", failure->c_str());
    return 2;
  }
  auto parsed = parse_script(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", script_path.c_str(), error->line, error->message.c_str());
    return 2;
  }

  SettledPlaces settled = settle_places(places, FrontKind::kHeadless, info.data_files, host);
  if (!settled.no_data.empty()) {
    std::fprintf(stderr, "zelbrock-headless: %s\n", settled.no_data.c_str());
    return 1;
  }
  for (const std::string& warning : settled.warnings)
    std::fprintf(stderr, "zelbrock-headless: %s\n", warning.c_str());
  settings.directories = settled.directories;
  settings.data_files = info.data_files;

  HeadlessFront front(std::get<Script>(std::move(parsed)), display);
  front.set_snapshot_directory(snapshot_directory);
  power_on(front, settings);
  int status = 0;
  try {
    program();
  } catch (const RunEnded& ended) {
    status = ended.status;
    if (status != 0) std::fprintf(stderr, "zelbrock-headless: %s\n", ended.what());
  }
  // Whatever the program still held when the run ended goes back.
  release_program_heap(info);
  std::fflush(stdout);
  std::fprintf(stderr, "video mode: %d\n", machine().vga.mode());
  return status;
}

}  // namespace pc

// Entry points of the fronts: each powers on the virtual PC, runs the
// program on it and returns the process's exit status. The executables'
// main() functions call one of these with the program's entry and what the
// front needs to know about the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.hpp"
#include "pc/program.hpp"
#include "session/script.hpp"

namespace launch {

class CommandLine;

// What power-on needs to know of the program's files: its data files, their
// sizes, its saves. Called by each front's entry before power-on.
void use_program_files(pc::PowerOnSettings& settings, const pc::ProgramInfo& info);

// The end of a run: gives back what the program still held and lets the
// program forget it. Called by each front's entry once the program stopped.
void release_program_heap(const pc::ProgramInfo& info);

// Seconds since 1970 on the host's local clock (DOS keeps local time): the
// PC's clock at power-on in the window and on the page.
std::int64_t local_epoch_seconds();

// The PC's clock at power-on when nothing sets it, as --help says it.
std::string default_epoch_text();

// The options of the PC that every entry but the window's takes:
// --no-display, --no-mouse (into `settings`) and --time EPOCH. Their help
// says `display_note` before the no-display flag's own words and ends the
// time's with `time_default`.
struct PcOptions {
  bool display = true;
  std::optional<long long> epoch;  // none given: the script's `time`, else the default
};
void add_pc_options(CommandLine& command_line, const char* display_note,
                    const std::string& time_default, pc::PowerOnSettings& settings,
                    PcOptions& options);

// The script of a scripted run, read from `path` (- for standard input) and
// parsed, with what its power-on lines ask for put into `settings` (a time
// chosen on the command line wins). Nothing when it cannot be read or is
// bad, said on stderr: the run's exit status is then 2.
std::optional<session::Script> load_scripted_run(const std::string& path,
                                                 std::optional<long long> chosen_epoch,
                                                 pc::PowerOnSettings& settings);

// The exit status of a scripted run that would have ended well but lost a
// save on the way (a high-score table that could not be written).
inline constexpr int kSaveLostStatus = 5;

// A scripted run, as zelbrock-headless and the page's scripted runs make it:
// powers the PC on with `front`, runs `program` until it returns or the run
// is ended (a non-zero status is said on stderr after `name`), gives back
// its heap, and reports the video mode then set on stderr. The exit status:
// the run's, or kSaveLostStatus for a run that ended well but lost a save.
int run_scripted(pc::Front& front, const pc::PowerOnSettings& settings, pc::Program program,
                 const pc::ProgramInfo& info, const char* name);

// zelbrock-headless [OPTION]... SCRIPT (--help lists the options)
// Runs `program` on the input script SCRIPT (- for standard input); see
// docs/headless.md. Its files are in the current directory, unless that
// holds none of the data files: then the data directory is searched for.
// Exit status: the program's (0), 0 after `end` and after --help or
// --version, 1 when --data-dir names a directory without the data files,
// 2 for a bad command line or script, 3 when the script ran out first, 4
// when a snapshot could not be written, 5 when the run ended well but a
// save could not be written.
int run_headless(int argc, char** argv, pc::Program program, const pc::ProgramInfo& info = {});

// zelbrock [OPTION]...: runs `program` in a window (SDL2), its data files
// found by the search of launch/file_places.hpp, its saves in the XDG data
// directory. Exit status 1 when the data files are nowhere to be found
// (said on stderr and in a message box before any window opens).
int run_window(int argc, char** argv, pc::Program program, const pc::ProgramInfo& info = {});

// The page's program, zelbrock.html (Emscripten): with no SCRIPT, runs
// `program` on the page's canvas, HSCR.DAT kept in the browser's storage
// (launch/browser.cpp); with a SCRIPT, runs it as zelbrock-headless does,
// handing each snapshot to the page (front/browser/script.cpp). The options
// are those of zelbrock-headless but --data-dir and --save-dir: the data
// files are in the page, the saves in the browser's storage or in the
// scripted run's own directory.
int run_browser(int argc, char** argv, pc::Program program, const pc::ProgramInfo& info = {});

}  // namespace launch

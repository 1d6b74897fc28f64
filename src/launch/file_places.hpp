// Where the program's files are kept on the host: the data directory found by
// a search, the save directory after the XDG base directories, and where
// screenshots go. The fronts' entry points (launch/window.cpp,
// launch/headless.cpp) settle the directories with these before power-on;
// the window front asks for the screenshot directory (through
// WindowOptions) when F12 is pressed.
//
// The data directory, in this order: the one chosen (--data-dir), else
// $ZELBROCK_DATA_DIR, else the running executable's own directory (the
// build tree), ../share/games/zelbrock beside it (an install under any
// prefix, /usr/games included), then the directory compiled in for an
// install. A place is taken when it holds one of the data files or more;
// the files it lacks are named once each when the program opens them. Past
// the two the player names, the search never takes the save directory: the
// player's files and the program's are kept apart, so that removing an
// install never removes a table, and one install never reads another's
// data files as the player's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.hpp"

namespace launch {

// What the search reads from the host. of_this_process() gathers it; tests
// build their own.
struct HostEnvironment {
  // An environment variable; null when it is not set.
  std::function<const char*(const char* name)> variable;
  std::string home;                    // the user's home directory; empty when unknown
  std::string executable_directory;    // where the running executable is; empty when unknown
  std::string installed_data_directory;  // the data directory of an install, compiled in

  static HostEnvironment of_this_process();
};

// Whether `directory` holds at least one of `files`, each found as the
// program finds it (case-blind).
bool holds_data_files(const std::string& directory, const std::vector<std::string>& files);

struct DataDirectorySearch {
  std::string found;                  // empty when no place held the files
  std::vector<std::string> searched;  // each place looked at, in order, with why it was
};

// The data directory: `chosen` alone when it is not empty, else the search
// above, which passes over a place it comes to that is `save_directory`.
DataDirectorySearch find_data_directory(const std::string& chosen,
                                        const std::vector<std::string>& files,
                                        const HostEnvironment& host,
                                        const std::string& save_directory = "");

// $XDG_DATA_HOME/zelbrock (an absolute XDG_DATA_HOME only, as the XDG base
// directories say), else ~/.local/share/zelbrock; empty when there is no
// home either. Not tidied: a ".." in it is the kernel's to resolve. It is
// made with pc::make_directory (host_file.hpp).
std::string default_save_directory(const HostEnvironment& host);

// The player's settings file (launch/settings_file.hpp):
// $XDG_CONFIG_HOME/zelbrock/settings.toml (an absolute XDG_CONFIG_HOME
// only), else ~/.config/zelbrock/settings.toml; empty when there is no home
// either.
std::string default_settings_file(const HostEnvironment& host);

// The user's pictures directory as xdg-user-dir finds it: XDG_PICTURES_DIR
// from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else from
// the environment. Empty when it is not set up: unset, the home itself (which
// means "none"), or not an existing directory.
std::string pictures_directory(const HostEnvironment& host);

// Where F12 screenshots go: "Zelbrock" in the pictures directory, created
// when missing, else `save_directory`.
std::string screenshot_directory(const std::string& save_directory,
                                 const HostEnvironment& host = HostEnvironment::of_this_process());

// --- a front's run ------------------------------------------------------------

// The directories the command line names (--data-dir, --save-dir); empty
// when not given.
struct PlaceChoices {
  std::string data_dir, save_dir;
};

enum class FrontKind { kWindow, kHeadless };

struct SettledPlaces {
  pc::FileDirectories directories;
  // Not empty when no data directory was found: why, naming the places
  // searched (the window front stops with it; without a prefix).
  std::string no_data;
  // Said on stderr, the run goes on (a save directory that cannot be made).
  std::vector<std::string> warnings;
};

// The directories of a run. The window front: the data directory found by
// the search, the save directory chosen or the default one, created when
// missing. The headless front: the current directory for both, unless the
// choices say otherwise or it holds none of `files` (then the search,
// falling back to the current directory when that finds nothing).
SettledPlaces settle_places(const PlaceChoices& choices, FrontKind front,
                            const std::vector<std::string>& files, const HostEnvironment& host);

// The paragraph of --help that says where the files are kept.
std::string places_help(FrontKind front, const HostEnvironment& host);

}  // namespace launch

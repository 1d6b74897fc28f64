/*
 * Decides which host directories a run reads its data from and writes its saves, settings and
 * screenshots to. A HostEnvironment carries what is known of the host, so the functions below take
 * it as an argument instead of asking the process themselves. settle_places ties the parts
 * together: it picks the save directory, searches for the data directory with that one excluded,
 * and creates the save directory last. Failures come back as empty strings, warnings or a no_data
 * text, and printing them is left to the caller.
 */
#include "launch/file_places.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pc/dos_directory.hpp"
#include "pc/host_file.hpp"

#ifndef ZELBROCK_INSTALLED_DATA_DIR
#define ZELBROCK_INSTALLED_DATA_DIR ""
#endif

namespace launch {

namespace {
namespace fs = std::filesystem;

// An unset variable, an empty one and a host with no lookup function all come back as "", so
// callers have one case to test.
std::string variable(const HostEnvironment& host, const char* name) {
  const char* value = host.variable ? host.variable(name) : nullptr;
  return value ? value : "";
}

std::string normal(const fs::path& path) { return path.lexically_normal().string(); }

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a double-quoted
// "$HOME/..." or absolute path, with shell escapes. Empty when the file does
// not set it in that form.
std::string pictures_entry(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line, found;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // The key includes the '=', so a longer variable name that begins the same way does not match.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string quoted = line.substr(start + key.size());
    while (!quoted.empty() && (quoted.back() == ' ' || quoted.back() == '\t')) quoted.pop_back();
    // Anything after the closing quote except blanks makes the line count as not set, and an
    // earlier value stands.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') continue;
    std::string value;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
      // The bound keeps a backslash just before the closing quote from skipping onto that quote;
      // there the backslash itself is kept.
      if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
      value += quoted[i];
    }
    // The last line that sets it wins, as when the shell reads the file.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      // With home "/home/u", "$HOME/Pictures" loses its first 5 characters and becomes
      // "/home/u/Pictures". The test on value[5] above keeps "$HOMEDIR/x" from being read as
      // $HOME.
      found = home.empty() ? "" : home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  return found;
}
}  // namespace

HostEnvironment HostEnvironment::of_this_process() {
  HostEnvironment host;
  host.variable = [](const char* name) -> const char* { return std::getenv(name); };
  host.home = pc::home_directory();
  std::error_code error;
  // On Linux this link names the running binary, however the program was started. If it cannot be
  // read, the directory stays empty and the search leaves out the places that depend on it.
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error && exe.is_absolute()) host.executable_directory = exe.parent_path().string();
  host.installed_data_directory = ZELBROCK_INSTALLED_DATA_DIR;
  return host;
}

bool holds_data_files(const std::string& directory, const std::vector<std::string>& files) {
  for (const std::string& name : files) {
    std::string path = pc::find_in_directory(directory, name);
    std::error_code error;
    // The error_code overload keeps an unreadable path from throwing; it simply counts as not
    // found. One regular file among the names is enough.
    if (!path.empty() && fs::is_regular_file(path, error)) return true;
  }
  return false;
}

DataDirectorySearch find_data_directory(const std::string& chosen,
                                        const std::vector<std::string>& files,
                                        const HostEnvironment& host,
                                        const std::string& save_directory) {
  DataDirectorySearch search;
  // A place named by the player is taken as it is; one the search comes to
  // is never the save directory.
  auto look = [&](const std::string& place, const std::string& why, bool named = false) {
    if (place.empty()) return false;
    // Entries in searched may carry a reason after the path, so "/opt/z" matches "/opt/z (the
    // program's directory)" but not "/opt/zelbrock". This keeps a place reached twice from being
    // listed twice.
    for (const std::string& seen : search.searched)
      if (seen.rfind(place, 0) == 0 && (seen.size() == place.size() || seen[place.size()] == ' '))
        return false;
    std::error_code error;
    // equivalent compares the directories themselves, so a link or another spelling of the save
    // directory is recognised too. When it fails, as for a place that does not exist, the answer
    // is false and the place is looked at as usual.
    if (!named && !save_directory.empty() && fs::equivalent(place, save_directory, error)) {
      search.searched.push_back(place + " (the save directory: passed over)");
      return false;
    }
    // Recorded before the files are checked, so that the error message can also list the places
    // that held nothing.
    search.searched.push_back(why.empty() ? place : place + " (" + why + ")");
    if (!holds_data_files(place, files)) return false;
    search.found = place;
    return true;
  };
  // A named place ends the search even when it holds no data file: the player gets an error about
  // that place, not data from somewhere else.
  if (!chosen.empty()) {
    look(chosen, "--data-dir", true);
    return search;
  }
  if (std::string named = variable(host, "ZELBROCK_DATA_DIR"); !named.empty()) {
    look(named, "ZELBROCK_DATA_DIR", true);
    return search;
  }
  if (!host.executable_directory.empty()) {
    const fs::path exe = host.executable_directory;
    // Order decides here, as || stops at the first hit. From "/usr/games" the second place is
    // "/usr/share/games/zelbrock" once the ".." is folded away.
    if (look(normal(exe), "the program's directory") ||
        look(normal(exe / ".." / "share" / "games" / "zelbrock"), ""))
      return search;
  }
  // The result can be ignored because look has already stored a hit in search.found; an empty
  // directory is skipped without being listed.
  look(host.installed_data_directory, "where it is installed");
  return search;
}

std::string default_save_directory(const HostEnvironment& host) {
  // Taken as it is, never tidied by hand: the kernel resolves a ".." after a
  // link as the shell does, both when the directory is made and when its
  // files are opened.
  std::string data_home = variable(host, "XDG_DATA_HOME");
  if (!data_home.empty() && data_home[0] == '/') return (fs::path(data_home) / "zelbrock").string();
  if (host.home.empty()) return {};
  return (fs::path(host.home) / ".local" / "share" / "zelbrock").string();
}

std::string default_settings_file(const HostEnvironment& host) {
  std::string config = variable(host, "XDG_CONFIG_HOME");
  if (!config.empty() && config[0] == '/') return (fs::path(config) / "zelbrock" / "settings.toml").string();
  if (host.home.empty()) return {};
  return (fs::path(host.home) / ".config" / "zelbrock" / "settings.toml").string();
}

std::string pictures_directory(const HostEnvironment& host) {
  std::string config = variable(host, "XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated like an unset one.
  if (config.empty() || config[0] != '/') config = host.home.empty() ? "" : host.home + "/.config";
  std::string pictures;
  if (!config.empty()) pictures = pictures_entry(config + "/user-dirs.dirs", host.home);
  if (pictures.empty()) pictures = variable(host, "XDG_PICTURES_DIR");
  if (pictures.empty() || pictures[0] != '/') return {};
  std::error_code error;
  if (!host.home.empty() && fs::equivalent(pictures, host.home, error)) return {};
  if (!fs::is_directory(pictures, error)) return {};
  return normal(pictures);
}

std::string screenshot_directory(const std::string& save_directory, const HostEnvironment& host) {
  std::string pictures = pictures_directory(host);
  if (pictures.empty()) return save_directory;
  std::string ours = normal(fs::path(pictures) / "Zelbrock");
  // An empty string from make_directory means success; any text is a reason, and the screenshots
  // then go to the save directory.
  if (pc::make_directory(ours, 0777).empty()) return ours;  // as the user's umask makes folders
  return save_directory;
}

namespace {
std::string data_files_named(const std::vector<std::string>& files) {
  std::string text;
  // Four names are shown in full, but five become three "and 2 more", so the text never ends in "1
  // more".
  const std::size_t shown = files.size() > 4 ? 3 : files.size();
  for (std::size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + files[i];
  if (shown < files.size()) text += " and " + std::to_string(files.size() - shown) + " more";
  return text;
}

std::string no_data_message(const DataDirectorySearch& search,
                            const std::vector<std::string>& files) {
  std::string text = "cannot find the data files (" + data_files_named(files) + ").\nLooked in:\n";
  for (const std::string& place : search.searched) text += "  " + place + "\n";
  text += "Name the directory that holds them with --data-dir DIR or ZELBROCK_DATA_DIR.";
  return text;
}
}  // namespace

SettledPlaces settle_places(const PlaceChoices& choices, FrontKind front,
                            const std::vector<std::string>& files, const HostEnvironment& host) {
  SettledPlaces settled;
  pc::FileDirectories& dirs = settled.directories;
  const bool headless = front == FrontKind::kHeadless;
  // The save directory is known first, so that the search never takes it
  // for a data directory; it is made only for a run that can start.
  std::string save = choices.save_dir;
  // The default may be empty when there is no home; that is dealt with further down, once the data
  // directory is settled.
  if (save.empty()) save = headless ? "." : default_save_directory(host);
  if (files.empty()) {
    // Nothing to look for: the program reads what it finds beside its saves.
    dirs.data = choices.data_dir.empty() ? "." : choices.data_dir;
  } else if (headless && choices.data_dir.empty() && holds_data_files(".", files)) {
    dirs.data = ".";
  } else {
    // The headless front gets here when the current directory holds none of the files, or when
    // --data-dir was given.
    DataDirectorySearch search = find_data_directory(choices.data_dir, files, host, save);
    if (!search.found.empty()) {
      dirs.data = search.found;
    } else if (headless && choices.data_dir.empty()) {
      // Without --data-dir a headless run goes on with a warning, even if $ZELBROCK_DATA_DIR named
      // a place that held nothing. With --data-dir it ends in no_data, as the window front does.
      settled.warnings.push_back(no_data_message(search, files) + "\nThe game runs without them.");
      dirs.data = ".";
    } else {
      settled.no_data = no_data_message(search, files);
    }
  }
  // Leaving here, before make_directory, means a run that cannot start creates no save directory.
  if (!settled.no_data.empty()) return settled;

  dirs.save = save;
  if (dirs.save.empty()) {
    settled.warnings.push_back(
        "no home directory to keep the saves in: they go to the current directory "
        "(--save-dir DIR chooses one)");
    dirs.save = ".";
  } else if (std::string why = pc::make_directory(dirs.save); !why.empty()) {
    // dirs.save keeps the name although it could not be made.
    settled.warnings.push_back("cannot make the save directory " + dirs.save + ": " + why);
  }
  // Has to follow the fallback to "." above, since it copies the final save directory over the
  // provisional data directory.
  if (files.empty() && choices.data_dir.empty()) dirs.data = dirs.save;
  return settled;
}

std::string places_help(FrontKind front, const HostEnvironment& host) {
  // Either form finishes the sentence that the help text leaves open after "beside it".
  const std::string installed = host.installed_data_directory.empty()
                                    ? std::string(".\n")
                                    : ", else\n  " + host.installed_data_directory + ".\n";
  if (front == FrontKind::kHeadless)
    return "Files:\n"
           "  The fonts and pictures are read from the current directory, and the\n"
           "  high-score table HSCR.DAT and the snapshots are written there. When it\n"
           "  holds no fonts or pictures they are looked for as zelbrock does:\n"
           "  $ZELBROCK_DATA_DIR, the program's own directory, ../share/games/zelbrock\n"
           "  beside it" + installed +
           "  --data-dir and --save-dir name other directories; a file in the save\n"
           "  directory is read in place of the data file of the same name.\n";
  return "Files:\n"
         "  The fonts and pictures are read from the data directory: --data-dir DIR,\n"
         "  else $ZELBROCK_DATA_DIR, else the program's own directory, then\n"
         "  ../share/games/zelbrock beside it" + installed +
         "  The high-score table HSCR.DAT is kept in the save directory, and only\n"
         "  there: --save-dir DIR, else $XDG_DATA_HOME/zelbrock (~/.local/share/zelbrock),\n"
         "  which is never taken for the data directory. A font or picture put there\n"
         "  is read in place of the data file of the same name.\n"
         "  F12 screenshots go to $XDG_PICTURES_DIR/Zelbrock, else the save directory.\n"
         "  The player's settings are kept in $XDG_CONFIG_HOME/zelbrock/settings.toml\n"
         "  (~/.config/zelbrock/settings.toml), or in the file --settings FILE names.\n";
}

}  // namespace launch

// The player's settings file, $XDG_CONFIG_HOME/zelbrock/settings.toml
// (file_places.hpp), read and written with toml++. What it holds:
//
//   [keyboard]  typematic_delay (ms: 250, 500, 750, 1000), typematic_rate
//               (repeats a second, 2 to 30: the PC's nearest step)
//   [picture]   scale ("4:3", "integer", "square pixels"), scanlines (true, false)
//   [window]    width, height, x, y, display, fullscreen
//   [keys]      for each action, the keys that send it, by place:
//               move_left = ["ArrowLeft", "Numpad4"]
//   [pad]       for each action, the pad controls: move_left = ["dpleft", "-leftx"]
//
// It is outside input: a file that cannot be read as TOML gives the
// defaults and a message naming its line, and is left as it is; a bad value
// names its line and gives the default for that setting alone; a key the
// program does not know is said and kept. A key bound twice is said and
// bound to the first action only. The file is only ever written whole (a
// new file, flushed to the disk, renamed over the old), and only when the
// settings differ from what it holds: the player changed something.
//
// run_window (launch/window.cpp) loads it before the window opens and saves
// what the settings screen and the window's place changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/settings.hpp"

namespace launch {

class SettingsFile {
 public:
  // Reads `path` (empty: no file, the defaults, nothing ever written).
  // `defaults` are the settings the file changes.
  static SettingsFile load(const std::string& path, const front::Settings& defaults);
  ~SettingsFile();
  SettingsFile(SettingsFile&&) noexcept;
  SettingsFile& operator=(SettingsFile&&) noexcept;

  const front::Settings& settings() const { return settings_; }
  // What was wrong with the file, a line each ("PATH:LINE: ..."), to say.
  const std::vector<std::string>& messages() const { return messages_; }

  // Writes `settings` as the file, whole, when they differ from what it
  // holds; what went wrong, when it could not (a file that could not be
  // read is never written over).
  std::optional<std::string> save(const front::Settings& settings);

 private:
  struct Kept;  // the file as it was read, with the keys the program does not know
  SettingsFile();

  std::string path_;
  front::Settings settings_;
  std::vector<std::string> messages_;
  std::unique_ptr<Kept> kept_;
  std::optional<std::string> unwritable_;  // why the file is never written over
};

// The paragraph of --help that lists the settings the file at `path` holds,
// with the program's actions.
std::string settings_help(const std::string& path, const std::vector<pc::KeyAction>& actions);

}  // namespace launch

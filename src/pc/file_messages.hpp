// What the virtual PC tells the player on the host's stderr about the
// program's files, which the program itself never reports: a data file that
// is missing or cannot be read (once per name and run: the program goes on
// without it), and a file in the save directory that cannot be written or
// renamed (each time: that save is lost, the file before it stays).
//
// Called from the failure paths of dos_file.cpp, with the host's errno.
// power_on() sets what they need from PowerOnSettings.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pc {

struct FileMessages {
  std::string program = "zelbrock";     // the prefix of each message
  std::vector<std::string> data_files;  // the names a missing file is reported for
  std::vector<std::string> reported;    // the names already reported in this run
};

// A file opened for reading could not be opened or read. A missing file is
// only reported when it is a data file; each name once.
void report_unreadable(const std::string& name, const std::string& host_path, int error);

// A file in the save directory could not be created, written or closed.
void report_unwritable(const std::string& host_path, int error);

// A file in the save directory could not be renamed or removed.
void report_unrenamed(const std::string& from, const std::string& to, int error);
void report_unremoved(const std::string& host_path, int error);

// Told of each save that is lost (a file that could not be written or
// renamed into place), with the path the message names and the reason: a
// front whose player never sees stderr (a window started from the desktop)
// says it too. One listener for the process; an empty one stops it.
using SaveLostListener = std::function<void(const std::string& path, const std::string& reason)>;
void set_save_lost_listener(SaveLostListener listener);

}  // namespace pc

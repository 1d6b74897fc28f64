// What the virtual PC tells the player on the host's stderr about the
// program's files, which the program itself never reports: a data file that
// is missing, cannot be read, is not of the size its format gives it, or is
// a broken link in the save directory (once per name and run: the program
// goes on without it, or with it as it is), and a save that is lost because
// a file in the save directory cannot be written, locked or renamed (each
// time: the file before it stays).
//
// A lost save is named by the file the program saves (HSCR.DAT), not by the
// file it writes on the way there (HSCR.NEW) or locks around it, and counted:
// zelbrock-headless ends such a run with a status of its own.
//
// Called from the failure paths of dos_file.cpp and dos_directory.cpp, with
// the host's errno. What they keep for a run is the machine's
// (Machine::file_messages, set at power-on from PowerOnSettings).
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace pc {

// A file opened for reading could not be opened or read. A missing file is
// only reported when it is a data file; each name once.
void report_unreadable(const std::string& name, const std::string& host_path, int error);

// The data file `name`, opened at `host_path` as `descriptor`, is of another
// size than its first two bytes give it (or too short to have them): said
// once per name; the program reads it as it is.
void check_data_file_size(const std::string& name, const std::string& host_path, int descriptor);

// The data file `name` in the save directory is a link to nothing at
// `link_path`: said once per name; the data directory's file is read.
void report_broken_link(const std::string& name, const std::string& link_path);

// A save is lost: a file in the save directory could not be created, written
// or closed; a lock on one could not be had (EWOULDBLOCK: another process
// held it all the `waited` the PC waits); one could not be renamed.
void report_unwritable(const std::string& host_path, int error);
void report_unlockable(const std::string& host_path, int error, std::chrono::milliseconds waited);
void report_unrenamed(const std::string& from, const std::string& to, int error);

// A file in the save directory could not be removed.
void report_unremoved(const std::string& host_path, int error);

// Told of each save that is lost (a file that could not be written, locked
// or renamed into place), with the path the message names and the reason: a
// front whose player never sees stderr (a window started from the desktop)
// says it too. One listener for the process; an empty one stops it.
using SaveLostListener = std::function<void(const std::string& path, const std::string& reason)>;
void set_save_lost_listener(SaveLostListener listener);

}  // namespace pc

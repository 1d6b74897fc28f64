// The program's "current directory" on the host: a save directory laid over
// a data directory.
//
// The program opens its files by plain names. A name opened for reading is
// looked up in the save directory first, then in the data directory, so a
// player can put a changed picture beside the saves; every file written,
// renamed or removed is in the save directory. When the program names its
// data files (PowerOnSettings::data_files), only those are ever read from
// the data directory: a save such as HSCR.DAT is the save directory's alone.
// A data file's name in the save directory that is a broken link is said
// and passed over for the data directory's file. A name that is not found as
// given is looked up without regard to case, as DOS finds it on its
// case-blind file system; backslashes separate directories. Both directories
// are the host's current directory unless the front sets others at power-on
// (PowerOnSettings::directories).
#pragma once

#include <string>

namespace pc {

// Whether `name` is one of the program's data files (all names are, when
// the program named none).
bool is_data_file(const std::string& name);

// Where `name` is read from: the existing file in the save directory, else
// (for a data file) the one in the data directory, else the name in the
// save directory.
std::string host_path_for_reading(const std::string& name);
// Where `name` is written: the existing file in the save directory whose
// name matches without regard to case, else the name in the save directory.
std::string host_path_for_writing(const std::string& name);

// The existing file `name` in `directory`: the exact name, else one that
// matches without regard to case; empty when there is none.
std::string find_in_directory(const std::string& directory, const std::string& name);

}  // namespace pc

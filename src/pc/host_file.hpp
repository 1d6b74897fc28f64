// Opening host files whose names and contents come from outside the
// program: the files of the save and data directories, snapshots.
//
// Only regular files are read or written. Opening never blocks: a FIFO, a
// device or a socket under a file's name is turned away and said so on
// stderr (once for each path), never waited on or read; a directory is
// turned away with EISDIR. A file written is always a new one:
// a stale regular file or link under its name is removed first and the file
// is then created exclusively, so a link is never followed to a file
// elsewhere. Called by the DOS files (dos_file.cpp), the headless front's
// snapshots (session/headless.cpp) and the recorder (session/record.cpp).
//
// A lock on an open file (flock) is what lets two copies of the program
// share one save directory: the kernel lets it go when its holder closes
// the file or dies, so a killed process never leaves it held.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace pc {

// A descriptor of the existing (or, with O_CREAT, possibly new) regular
// file at `path`, opened with the open(2) `flags`, or -1 with errno set
// (EISDIR for a directory, EINVAL for any other file that is not regular). A file opened
// for reading only may be reached through a link; one opened for writing
// may not.
int open_regular_file(const std::string& path, int flags);

// A descriptor of a new regular file at `path`, created for writing, or -1
// with errno set: EEXIST when anything is under the name already, a link
// included (it is neither followed nor replaced).
int create_new_file(const std::string& path);

// A descriptor of a new, empty regular file at `path`, for writing (and
// reading, with `also_read`), or -1 with errno set. Whatever else is under
// the name (a directory, a FIFO, a device) stays and the call fails.
int create_fresh_file(const std::string& path, bool also_read = false);

// Removes the regular file or link `path`; anything else stays (EINVAL).
// 0 when removed, else -1 with errno set.
int remove_plain_file(const std::string& path);

// Renames the regular file `from` to `to`, replacing a regular file (or a
// link) there but never a directory, FIFO or device, then puts the new
// directory entry on the disk (fsync of the directory, as the usual
// write-new-then-rename recipe does, so that a power loss right after keeps
// the new file; best effort, since some file systems cannot). 0 when
// renamed, else -1 with errno set.
int rename_plain_file(const std::string& from, const std::string& to);

// The whole of the regular file `path` (through a link too) read into
// `text`: 0, else -1 with errno set: ENOENT when there is none, EFBIG when
// it holds more than `max_bytes`.
int read_regular_file(const std::string& path, std::size_t max_bytes, std::string& text);

// `text` put on the disk as the file `path`, whole: written to a fresh file
// `path`.new, synced, then renamed over `path` (rename_plain_file), so that
// a reader sees the old file or the new one, never part of one. 0, else -1
// with errno set; `path` stays as it was and no `path`.new is left.
int replace_file(const std::string& path, const std::string& text);

enum class FileLock {
  kHeld,         // this open file holds the lock now
  kUnsupported,  // the file system keeps no locks (ENOLCK): nothing is held
  kBusy,         // another open file held it for all of `patience`
  kFailed,       // any other error; errno says which
};

// --- the host's directories ------------------------------------------------

// Creates `directory` and its missing parents with `mode` (by default for
// the user alone, as the XDG base directories ask), each part as the kernel
// resolves the path, so that the directory made is the one its files are
// opened in. Empty when it exists as a directory afterwards; else why not.
std::string make_directory(const std::string& directory, unsigned mode = 0700);

// The home directory of the user running the program: $HOME when it is an
// absolute path, else the password database's; empty when unknown.
std::string home_directory();

// Takes the exclusive lock of the whole file open as `fd`, waiting at most
// `patience` for another holder to let it go. Two descriptors of separate
// opens conflict even within one process.
FileLock lock_file(int fd, std::chrono::milliseconds patience);
// Lets the lock of `fd` go (closing the file does too).
void unlock_file(int fd);

}  // namespace pc

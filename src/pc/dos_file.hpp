// Buffered files of the DOS runtime library, in the program's current
// directory (dos_directory.hpp: a save directory over a data directory).
//
// Text mode ("r", "w", "a" without "b"): a line end is written as CR LF;
// reading turns CR LF into LF, takes a lone LF as it is, reads a lone CR as
// LF too, and stops at Ctrl-Z as DOS does. Binary mode ("rb", "wb") passes
// bytes through.
//
// Only regular files are opened (host_file.hpp): a FIFO, device or directory
// under the name is reported on stderr and cannot be opened, and opening
// never waits. "w" always makes a new file (a stale one is removed first,
// a link is never followed); a rename never replaces anything but a regular
// file and is put on the disk with its directory.
//
// The program's data files (PowerOnSettings::data_files) are checked for
// their size as they are opened (file_messages.hpp); no other name is read
// from the data directory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace pc {

struct DosFile;

inline constexpr int kEof = -1;

DosFile* dos_fopen(const char* name, const char* mode);
int dos_fclose(DosFile* file);
int dos_fgetc(DosFile* file);
int dos_fputc(int c, DosFile* file);
// Reads up to limit - 1 characters, stopping after a line feed; null when
// nothing could be read.
char* dos_fgets(char* buffer, int limit, DosFile* file);
int dos_fputs(const char* text, DosFile* file);
std::size_t dos_fread(void* buffer, std::size_t size, std::size_t count, DosFile* file);
std::size_t dos_fwrite(const void* buffer, std::size_t size, std::size_t count, DosFile* file);
bool dos_feof(const DosFile* file);
bool dos_ferror(const DosFile* file);
// Flushes the file's buffer and asks the host to put it on the disk.
int dos_fflush(DosFile* file);
int dos_rename(const char* from, const char* to);
int dos_remove(const char* name);

// How long dos_lock waits for another holder, as DOS retries a lock that
// SHARE refuses: far longer than any holder keeps it, short enough that a
// stopped process costs a save rather than a hung program.
inline constexpr std::chrono::milliseconds kLockPatience{5000};

// lock() and unlock() of the runtime library, DOS's lock of a region of an
// open file (INT 21h function 5Ch, as SHARE keeps it): held by this open
// file against every other one, in this process or another, until unlocked
// or closed; the kernel lets it go when the process dies. The host locks
// the whole file whatever the region, which serves a program that locks a
// file kept only to be locked. 0 when locked; -1 when another holder kept
// it for all of kLockPatience, or the file was locked already (the save is
// lost and said). Where the file system keeps no locks, 0 without a lock,
// as DOS without SHARE leaves programs to share files unguarded.
//
// While the program holds a lock the machine does not catch up (machine.hpp)
// and the front holds its own lock too (Front::lock_saved_files).
int dos_lock(DosFile* file, std::uint32_t offset, std::uint32_t length);
int dos_unlock(DosFile* file, std::uint32_t offset, std::uint32_t length);

}  // namespace pc

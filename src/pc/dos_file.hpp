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
#pragma once

#include <cstddef>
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

}  // namespace pc

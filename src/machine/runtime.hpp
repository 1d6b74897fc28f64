// The runtime library as the program sees it: console input, rand, time,
// the heap, strings and numbers, and buffered files. Thin calls into the
// virtual PC's DOS runtime (pc/dos.hpp, pc/dos_file.hpp).
//
// These names shadow the host C library's inside namespace zelbrock, so the
// program's own code gets the DOS behaviour (15-bit rand, CR LF text files,
// case-blind file names) wherever it calls them unqualified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>  // EOF

namespace pc {
struct DosFile;
}

namespace zelbrock {

// --- console input -----------------------------------------------------------------
// A key is waiting (or the second code of an extended key).
int kbhit();
// The next key code without echo, waiting for one; an extended key (arrows,
// Home, function keys, Alt+letter) comes as 0, then its scan code.
int getch();

// --- random numbers and time -----------------------------------------------------------
int rand();                      // 0..32767 (0x7FFF), the same sequence on every host
void srand(unsigned seed);
int32_t time(int32_t* out);      // seconds since 1970 on the PC's clock

// --- heap ----------------------------------------------------------------------------
void* malloc(std::size_t size);  // null when out of memory
void free(void* block);
// Whether malloc(size) would give a block now; it counts as that malloc. For
// a block needed only during one call, which the caller keeps on its stack
// instead (the polygon's row table), so that a heap without room still
// fails the call at the same place.
bool malloc_would_succeed(std::size_t size);
char* strdup(const char* text);  // a heap copy, or null

// --- numbers as text ------------------------------------------------------------------
// Decimal (or other radix 2..36) text of a 16-bit int, a 32-bit long and an
// unsigned 32-bit long, into `buffer`, which must have room; returns buffer.
char* itoa(int16_t value, char* buffer, int radix);
char* ltoa(int32_t value, char* buffer, int radix);
char* ultoa(uint32_t value, char* buffer, int radix);
// Text to a 32-bit long: leading blanks, an optional sign, then digits up
// to the first non-digit; wraps as the 32-bit arithmetic does.
int32_t atol(const char* text);
// Text to an unsigned 32-bit long, as atol, but saturating at 4294967295.
uint32_t atoul(const char* text);

// --- formatted output --------------------------------------------------------------------
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- files ---------------------------------------------------------------------------
// Text mode writes line ends as CR LF and reads CR LF or LF; "b" modes pass
// bytes through. A name not found as given is found without regard to case.
// End of file is the C library's EOF, -1.
using FILE = pc::DosFile;
FILE* fopen(const char* name, const char* mode);
int fclose(FILE* file);
int fgetc(FILE* file);
int fputc(int c, FILE* file);
char* fgets(char* buffer, int limit, FILE* file);
int fputs(const char* text, FILE* file);
int fprintf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* file);
std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, FILE* file);
int feof(FILE* file);
int ferror(FILE* file);
// Flushes the file's buffer to the disk (the host's fsync).
int fflush(FILE* file);
int rename(const char* from, const char* to);
int remove(const char* name);
// Locks `length` bytes of the open file from `offset` against every other
// open of it, in this program or another (DOS's region lock, with SHARE),
// waiting a little for another holder; 0 when locked, -1 when not. unlock
// lets it go; so does closing the file.
int lock(FILE* file, int32_t offset, int32_t length);
int unlock(FILE* file, int32_t offset, int32_t length);

}  // namespace zelbrock

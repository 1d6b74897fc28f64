// The runtime library of the DOS compiler, as far as the program uses it:
// console input without echo, the random generator, the time of day, the
// heap, and formatted output. Files are in dos_file.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// kbhit(): a key is waiting, or the scan code of an extended key whose 0 the
// last getch() returned.
bool dos_kbhit();
// getch(): the next character without echo, waiting for a key. An extended
// key (character 0 in its key word) comes as 0, then its scan code.
int dos_getch();

// rand()/srand(): a 15-bit linear congruential generator, the same on every
// host: seed = seed x 1103515245 + 12345, result bits 16..30 of the seed.
inline constexpr int kRandMax = 0x7FFF;
int dos_rand();
void dos_srand(unsigned seed);

// time(): seconds since 1970 on the virtual PC's clock.
std::int64_t dos_time();

// malloc()/free(). Tests can make an allocation fail to reach the program's
// out-of-memory paths: the allocation `after` calls from now returns null
// (0 = the next one); a negative value turns the fault off.
void* dos_malloc(std::size_t size);
void dos_free(void* block);
void fail_allocation_after(int after);
// Whether dos_malloc(size) would give a block now, counted as that
// allocation (a fault set by fail_allocation_after falls on it): for a block
// needed only during one call, which the caller then keeps on its stack.
bool dos_malloc_would_succeed(std::size_t size);

// The heap keeps track of its live blocks, so that the end of a run can
// give back what the program still held, as DOS does when a program ends,
// however the run ended: the program returned, or a RunEnded unwound its
// frames past their free() calls (a script's `end` on the high-score
// screen, a window closed in a dialog). Called by the fronts' entries once
// the program has stopped; the program's own pointers into the heap are
// stale afterwards, so it must not run on without a fresh start.
void release_heap();
// Blocks taken and not yet given back (apart from those kept).
std::size_t live_heap_blocks();
// Makes the blocks live now outlast release_heap(): for a test or fuzz
// harness that loads data once and then runs the program again and again,
// giving back after each run only what that run took.
void keep_heap_blocks();

// printf() to standard output.
int dos_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pc

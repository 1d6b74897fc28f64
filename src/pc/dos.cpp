#include "pc/dos.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "pc/bios.hpp"
#include "pc/block_set.hpp"
#include "pc/costs.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {
RuntimeState& runtime() { return machine().runtime; }
}  // namespace

bool dos_kbhit() {
  // The keyboard BIOS's test (INT 16h, AH=01h) unless an extended key's
  // scan code is still to be read; either way one keyboard call. Direct, as
  // the program's loops ask this once a pass.
  charge(cost::keyboard_call_ns);
  return runtime().pending_scan >= 0 || machine().keyboard.has_key();
}

int dos_getch() {
  if (runtime().pending_scan >= 0) {
    charge(cost::keyboard_call_ns);
    int scan_code = runtime().pending_scan;
    runtime().pending_scan = -1;
    return scan_code;
  }
  std::uint16_t word = int16_read_key();
  int character = word & 0xFF;
  if (character == 0) runtime().pending_scan = word >> 8;
  return character;
}

int dos_rand() {
  runtime().seed = runtime().seed * 1103515245u + 12345u;
  return int((runtime().seed >> 16) & kRandMax);
}

void dos_srand(unsigned seed) { runtime().seed = seed; }

std::int64_t dos_time() {
  charge(cost::keyboard_call_ns);  // a DOS call, INT 21h AH=2Ch
  // Any power-on time is taken, so the sum wraps as a 64-bit clock would
  // rather than overflow.
  return std::int64_t(std::uint64_t(machine().epoch_at_power_on) +
                      machine().clock.now_ns() / 1'000'000'000);
}

bool dos_malloc_would_succeed(std::size_t) {
  // The host's heap has room for any block the program takes; only a fault
  // set by a test refuses one.
  return !(runtime().failing_allocation >= 0 && runtime().failing_allocation-- == 0);
}

namespace {
// The blocks the program holds, and those kept through release_heap(). Apart
// from the runtime's state, which a power-on resets: a block outlives the
// power-on that follows it in tests.
struct Heap {
  BlockSet live, kept;
};
Heap& heap() {
  static Heap blocks;
  return blocks;
}
}  // namespace

void* dos_malloc(std::size_t size) {
  if (!dos_malloc_would_succeed(size)) return nullptr;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) heap().live.insert(block);
  return block;
}

void dos_free(void* block) {
  // A block that is not live goes to the C library all the same, where the
  // sanitizers report a double free.
  if (block && !heap().live.erase(block)) heap().kept.erase(block);
  std::free(block);
}

void release_heap() {
  heap().live.for_each([](void* block) { std::free(block); });
  heap().live.clear();
}

std::size_t live_heap_blocks() { return heap().live.size(); }

void keep_heap_blocks() {
  Heap& h = heap();
  h.live.for_each([&](void* block) { h.kept.insert(block); });
  h.live.clear();
}

void fail_allocation_after(int after) { runtime().failing_allocation = after; }

int dos_printf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  for (const char* p = text; *p; ++p) int21_write_char(std::uint8_t(*p));
  return n;
}

}  // namespace pc

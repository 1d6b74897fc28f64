#include "pc/boot.hpp"

#include <cstdio>

#include "pc/dos.hpp"
#include "pc/machine.hpp"

namespace pc {

void release_program_heap(const ProgramInfo& info) {
  release_heap();
  if (info.heap_released) info.heap_released();
}

int run_scripted(Front& front, const PowerOnSettings& settings, Program program,
                 const ProgramInfo& info, const char* name) {
  power_on(front, settings);
  int status = 0;
  try {
    program();
  } catch (const RunEnded& ended) {
    status = ended.status;
    if (status != 0) std::fprintf(stderr, "%s: %s\n", name, ended.what());
  }
  release_program_heap(info);  // whatever the program still held when the run ended
  std::fflush(stdout);
  std::fprintf(stderr, "video mode: %d\n", machine().vga.mode());
  return status;
}

}  // namespace pc

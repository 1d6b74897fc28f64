#include "launch/boot.hpp"

#include <cstdio>

#include "pc/dos.hpp"
#include "pc/machine.hpp"

namespace launch {

void use_program_files(pc::PowerOnSettings& settings, const ProgramInfo& info) {
  settings.data_files = info.data_files;
  settings.data_file_size = info.data_file_size;
  settings.saved_files = info.saved_files;
}

void release_program_heap(const ProgramInfo& info) {
  pc::release_heap();
  if (info.heap_released) info.heap_released();
}

int run_scripted(pc::Front& front, const pc::PowerOnSettings& settings, Program program,
                 const ProgramInfo& info, const char* name) {
  power_on(front, settings);
  int status = 0;
  try {
    program();
  } catch (const pc::RunEnded& ended) {
    status = ended.status;
    if (status != 0) std::fprintf(stderr, "%s: %s\n", name, ended.what());
  }
  if (status == 0 && pc::machine().file_messages.lost_saves > 0) {
    std::fprintf(stderr, "%s: the run lost a save (said above)\n", name);
    status = kSaveLostStatus;
  }
  release_program_heap(info);  // whatever the program still held when the run ended
  std::fflush(stdout);
  std::fprintf(stderr, "video mode: %d\n", pc::machine().vga.mode());
  return status;
}

}  // namespace launch

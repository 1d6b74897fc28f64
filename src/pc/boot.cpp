#include "pc/boot.hpp"

#include "pc/dos.hpp"

namespace pc {

void release_program_heap(const ProgramInfo& info) {
  release_heap();
  if (info.heap_released) info.heap_released();
}

}  // namespace pc

// The name and version of the program, as the build declares them: --version
// says it, and a recording names it, since it replays exactly only on the PC
// it was made on (its costs, costs.hpp).
#pragma once

namespace pc {

const char* program_version();

}  // namespace pc

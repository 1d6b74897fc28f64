// The zelbrock-headless executable: the game on an input script, with no
// window (docs/headless.md).
#include "launch/boot.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"

int main(int argc, char** argv) {
  return launch::run_headless(argc, argv, zelbrock::main, zelbrock::program_info());
}

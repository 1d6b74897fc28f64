// The zelbrock executable: the game in a window.
#include "launch/boot.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"

int main(int argc, char** argv) {
  return launch::run_window(argc, argv, zelbrock::main, zelbrock::program_info());
}

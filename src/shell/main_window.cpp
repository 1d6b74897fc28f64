// The zelbrock executable: the game in a window.
#include "pc/boot.hpp"
#include "shell/program.hpp"

int main(int argc, char** argv) { return pc::run_window(argc, argv, zelbrock::main); }

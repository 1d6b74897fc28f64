// The zelbrock-headless executable: the game on an input script, with no
// window (docs/headless.md).
#include "pc/boot.hpp"
#include "shell/program.hpp"

int main(int argc, char** argv) { return pc::run_headless(argc, argv, zelbrock::main); }

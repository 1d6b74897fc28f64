// The page's program (zelbrock.html, built in web/): the game on the
// browser front, or an input script run headless in the page.
#include "launch/boot.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"

int main(int argc, char** argv) {
  return launch::run_browser(argc, argv, zelbrock::main, zelbrock::program_info());
}

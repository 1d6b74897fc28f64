#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "pc/boot.hpp"
#include "pc/headless.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {
int usage() {
  std::fprintf(stderr,
               "usage: zelbrock-headless [--no-display] [--no-mouse] [--time EPOCH] SCRIPT\n"
               "Runs Zelbrock from the current directory on the input script SCRIPT\n"
               "(- reads it from standard input); see docs/headless.md.\n");
  return 2;
}
}  // namespace

int run_headless(int argc, char** argv, Program program) {
  PowerOnSettings settings;
  bool display = true;
  std::string script_path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--no-display") display = false;
    else if (arg == "--no-mouse") settings.mouse_present = false;
    else if (arg == "--time" && i + 1 < argc) settings.epoch_seconds = std::atoll(argv[++i]);
    else if (arg == "--help" || arg == "-h") return usage(), 0;
    else if (script_path.empty() && (arg == "-" || arg[0] != '-')) script_path = arg;
    else return usage();
  }
  if (script_path.empty()) return usage();

  std::stringstream text;
  if (script_path == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(script_path);
    if (!in) {
      std::fprintf(stderr, "zelbrock-headless: cannot read the script %s\n", script_path.c_str());
      return 2;
    }
    text << in.rdbuf();
  }
  auto parsed = parse_script(text.str());
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", script_path.c_str(), error->line, error->message.c_str());
    return 2;
  }

  HeadlessFront front(std::get<Script>(std::move(parsed)), display);
  power_on(front, settings);
  int status = 0;
  try {
    program();
  } catch (const RunEnded& ended) {
    status = ended.status;
    if (status != 0) std::fprintf(stderr, "zelbrock-headless: %s\n", ended.what());
  }
  std::fflush(stdout);
  std::fprintf(stderr, "video mode: %d\n", machine().vga.mode());
  return status;
}

}  // namespace pc

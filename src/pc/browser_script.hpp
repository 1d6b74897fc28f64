// Scripted runs in the page: an input script run in emulated time as
// zelbrock-headless runs it, each `snap` handed to the page as the 64000
// bytes of video memory (in the order taken, a name taken twice twice).
// The same script gives the same bytes as natively: this is how the port is
// shown to be exact. Called by run_browser (browser.cpp).
#pragma once

#include <string>

#include "pc/boot.hpp"
#include "pc/machine.hpp"

namespace pc {

// Runs `program` on the script at `script_path` (the page's file system);
// returns the exit status of zelbrock-headless and writes its messages.
int run_browser_script(const std::string& script_path, const PowerOnSettings& settings,
                       bool display, Program program, const ProgramInfo& info);

}  // namespace pc

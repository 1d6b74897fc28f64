// Scripted runs in the page: an input script run in emulated time as
// zelbrock-headless runs it, each `snap` handed to the page as the 64000
// bytes of video memory (in the order taken, a name taken twice twice).
// The same script gives the same bytes as natively: this is how the port is
// shown to be exact. Called by run_browser (launch/browser.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "launch/boot.hpp"
#include "pc/machine.hpp"

namespace front {

// Runs `program` on the script at `script_path` (the page's file system),
// powered on with `settings` and the script's power-on lines, a time chosen
// on the command line winning; returns the exit status of zelbrock-headless
// and writes its messages.
int run_browser_script(const std::string& script_path, pc::PowerOnSettings settings,
                       std::optional<std::int64_t> chosen_epoch, bool display,
                       launch::Program program, const launch::ProgramInfo& info);

}  // namespace front

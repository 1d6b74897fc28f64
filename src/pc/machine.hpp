// The virtual PC: its devices, its clock and the front it is attached to.
//
// There is one PC per process, as there is one machine under a DOS program.
// Tests power it on again between cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/clock.hpp"
#include "pc/front.hpp"
#include "pc/keyboard.hpp"
#include "pc/mouse.hpp"
#include "pc/program.hpp"
#include "pc/timer.hpp"
#include "pc/vga.hpp"

namespace pc {

// The host directories behind the program's current directory
// (dos_directory.hpp).
struct FileDirectories {
  std::string data = ".";  // the fonts and pictures; only read
  std::string save = ".";  // HSCR.DAT; written
  bool operator==(const FileDirectories&) const = default;
};

// What the messages about the program's files keep for a run
// (file_messages.hpp).
struct FileMessages {
  std::string program = "zelbrock";  // the prefix of each message
  DataFileSize data_file_size = nullptr;
  std::vector<SavedFile> saved_files;
  std::vector<std::string> reported;  // the data files already reported in this run
  int lost_saves = 0;                 // the saves lost in this run
};

// The runtime library's own state (dos.hpp), as a fresh program start has it.
struct RuntimeState {
  int pending_scan = -1;  // scan code of an extended key still to be read
  std::uint32_t seed = 1;
  int failing_allocation = -1;  // the fault a test set, counted down
};

struct PowerOnSettings {
  // Wall-clock time at power-on, in seconds since 1970 (local time); sets
  // the BIOS time of day and what the runtime library's time() returns.
  std::int64_t epoch_seconds = 770'558'400;  // a Wednesday noon in June 1994
  bool mouse_present = true;
  // The keyboard's typematic delay and rate (the player's settings).
  Typematic typematic;
  // The host directories behind the program's current directory.
  FileDirectories directories;
  // The files the program reads from the data directory, named on stderr
  // when one is missing, in messages that start with `program_name`. When
  // the list is not empty, no other name is read from the data directory.
  std::vector<std::string> data_files;
  // What a data file's format says its size is (file_messages.hpp).
  DataFileSize data_file_size = nullptr;
  // The files the program saves, for the messages of a lost save.
  std::vector<SavedFile> saved_files;
  std::string program_name = "zelbrock";
};

struct Machine {
  Clock clock;
  Vga vga;
  Timer timer;
  Keyboard keyboard;
  MouseDriver mouse;
  Front* front = nullptr;
  std::int64_t epoch_at_power_on = 0;
  FileDirectories directories;
  std::vector<std::string> data_files;  // as PowerOnSettings has them
  FileMessages file_messages;
  RuntimeState runtime;
  // Locks the program holds on files (dos_lock). While it holds one, the
  // machine does not catch up: the front is not called (no input, no pause,
  // no end of the run), so a hold lasts only the program's few file
  // operations and is never cut off half-done. The next service call after
  // the last one is let go catches up.
  int locks_held = 0;
};

namespace detail {
extern Machine the_machine;
}
inline Machine& machine() { return detail::the_machine; }

// Resets every device to its power-on state and attaches `front`.
void power_on(Front& front, const PowerOnSettings& settings = {});

// Lets the machine catch up with the clock now (after the front moved it).
void catch_up();

// Charges `ns` of emulated time for a service, letting the machine catch up
// (key repeats, the front's input, pacing, presenting) when it is due.
// Inline: every service call passes here, most of them without catching up.
inline void charge(std::uint64_t ns) {
  if (machine().clock.advance(ns)) catch_up();
}

}  // namespace pc

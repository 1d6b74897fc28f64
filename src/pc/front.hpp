// The seam between the virtual PC and the host: a front shows the screen,
// delivers input and paces the emulated clock. The window front (SDL2) and
// the headless front (input scripts) implement it; the machine calls it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pc {

class Front {
 public:
  virtual ~Front() = default;

  // Called when the program sets a graphics mode. False when no display can
  // be opened; the mode set then fails and the previous mode stays.
  virtual bool open_display() = 0;
  // Called when the program sets a text mode again.
  virtual void close_display() = 0;

  // Called when the emulated clock reaches the wake time the front asked
  // for: deliver the input that is due, pace against real time, present the
  // screen. Returns the emulated time at which to be called next.
  virtual std::uint64_t sync(std::uint64_t now_ns) = 0;

  // Called when the program waits for a key and none is buffered. Returns
  // once input may have arrived; the clock may have moved on meanwhile.
  virtual void wait_for_input() = 0;

  // Called when the program has changed a file in the save directory (a
  // written file closed, a rename, a removal): a front that keeps the save
  // directory elsewhere (a browser's storage) stores it now.
  virtual void saved_files_changed() {}

  // Called before the program opens a file of the save directory that is
  // not a data file for reading: a front that keeps the save directory
  // elsewhere, shared with other instances (a browser's storage, its tabs),
  // brings it up to date first.
  virtual void refresh_saved_files() {}

  // Called when the program takes a lock on a file of the save directory
  // (dos_lock), once the host's lock is held, and when it lets it go: a
  // front whose instances share the save directory other than through the
  // host's files (a browser's tabs) holds a lock of its own meanwhile.
  // False when it could not have it within the PC's patience; the program's
  // lock then fails.
  virtual bool lock_saved_files() { return true; }
  virtual void unlock_saved_files() {}
};

// Ends the run of the program from anywhere inside it: the window was
// closed, the script said `end` or ran out. Thrown through the program's
// frames and caught by the front's entry point, which exits with `status`.
struct RunEnded : std::runtime_error {
  RunEnded(int exit_status, const std::string& why)
      : std::runtime_error(why), status(exit_status) {}
  int status;
};

[[noreturn]] inline void end_run(int status, const std::string& why) {
  throw RunEnded(status, why);
}

}  // namespace pc

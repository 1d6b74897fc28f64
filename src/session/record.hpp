// Recording a session in the window as a script for zelbrock-headless
// (zelbrock --record FILE; the lines are in docs/headless.md).
//
// The recorder is the input tap (input_tap.hpp): it writes the power-on
// lines, then every input the PC receives at the emulated moment it received
// it (keys as scan codes and key words, the keyboard's typematic setting,
// the mouse's motion, pointer and buttons, the clock's jumps), a `snap` line for each screenshot the window
// takes, and `end` when the window is closed. The virtual PC is
// deterministic given its power-on settings, its files and those inputs, so
// zelbrock-headless plays the script back to the same screens and the same
// HSCR.DAT, provided it starts from the same HSCR.DAT.
//
// Mouse motion and pointer places that the program has not seen yet (it has
// not called the driver since) are written as one: the motion, the last
// place and the motion after it, at most three lines at the moment of the
// last of them, when the program first calls the driver. They are combined
// only as far as the driver comes out of the lines exactly as it came out of
// the inputs (the pointer held at an edge, say, is written as it came); so a
// mouse moved at a high rate writes one motion a reading of the program,
// not one an event.
//
// Each line goes to the file as it is written, whole or not at all (a write
// that fails halfway is cut back to the line before): a crash or a killed
// process leaves a script that replays up to its last input but the motion
// not seen yet. When the file cannot be written any more, or would hold
// more than zelbrock-headless reads (16 MiB, a year of waits and jumps), the
// recorder says so on stderr once and stops there; the game goes on.
//
// run_window (launch/window.cpp) owns it for the run: create, start after
// power-on, finish when the program has ended, before the window front goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "pc/front.hpp"
#include "pc/input_tap.hpp"
#include "pc/machine.hpp"
#include "pc/mouse.hpp"

namespace session {

class Recorder : public pc::InputTap {
 public:
  // Creates the file `path` for the recording. An existing file is kept
  // unless `replace` is set, and even then only a regular file is replaced.
  // Null, with what went wrong in `error`, when it cannot be created.
  static std::unique_ptr<Recorder> create(const std::string& path, bool replace,
                                          std::string& error);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Called right after power-on: writes the power-on lines (what made the
  // recording, `made_by` naming the command, and the files the save
  // directory holds that the program saves) and starts taking the PC's input.
  void start(const pc::PowerOnSettings& settings, const std::string& made_by = "zelbrock --record");
  // Called when a player takes a replay over (session/viewer.hpp): writes
  // `preamble`, the replay's lines up to now (`spans_ns` of waits and jumps),
  // and takes the PC's input from now on.
  void start_continued(const std::string& preamble, std::uint64_t spans_ns);
  // Writes the wait up to now, so that the recording lasts until this moment
  // (the page, before it hands the recording over).
  void wait_to_now();
  // Called when the run has ended: by the program's return (`ended` null) or
  // by RunEnded. A closed window (status 0) is written as `end`, so the
  // replay ends at the same moment. Stops taking input.
  void finish(const pc::RunEnded* ended);

  bool key_down(std::uint8_t scan_code, std::optional<std::uint16_t> word) override;
  bool key_up(std::uint8_t scan_code) override;
  bool key_word(std::uint16_t word) override;
  bool shift_state(std::uint8_t state) override;
  bool typematic(const pc::Typematic& typematic) override;
  bool mouse_motion(int dx, int dy) override;
  bool mouse_point(int x, int y) override;
  bool mouse_buttons(std::uint16_t mask) override;
  bool clock_jump(std::uint64_t from_ns, std::uint64_t to_ns) override;
  void mouse_seen() override;
  void snapshot_taken(const std::string& name) override;

 private:
  struct Mickeys {
    std::int64_t dx = 0, dy = 0;
  };
  // Motion and places the program has not seen, as the lines to come.
  struct UnseenMotion {
    pc::MouseDriver from;          // the driver before them
    std::optional<Mickeys> moved;  // before the place (all of it, with none)
    std::optional<std::pair<int, int>> place;
    std::optional<Mickeys> then;   // after the place
    std::uint64_t at_ns = 0;       // the moment of the last of them
    // The driver as the lines leave it.
    pc::MouseDriver replayed() const;
    std::string lines() const;
  };

  Recorder(int fd, std::string path);
  // Takes `next` for the unseen motion when its lines leave the driver as
  // `live`; else writes the motion so far and starts afresh with `alone`.
  void combine(UnseenMotion next, const pc::MouseDriver& live, UnseenMotion alone);
  void write_unseen_motion();
  // Writes `lines` at emulated time `at_ns`, after the waits for the time
  // since the lines before; `jumped_ns` is the time their jumps take.
  void lines_at(std::uint64_t at_ns, const std::string& lines, std::uint64_t jumped_ns = 0);
  // Writes `line` now.
  void line_now(const std::string& line);
  // Writes `text`, whole lines holding `spans_ns` of waits and jumps; stops
  // the recording, and says why, when the file cannot be written or would
  // hold more than a script may (session/script.hpp).
  void write(const std::string& text, std::uint64_t spans_ns = 0);

  int fd_;
  std::string path_;
  std::uint64_t last_ns_ = 0;  // the emulated time the last line was written at
  std::uint64_t bytes_ = 0, spanned_ns_ = 0;  // written so far
  bool failed_ = false;
  std::optional<UnseenMotion> unseen_;
};

}  // namespace session

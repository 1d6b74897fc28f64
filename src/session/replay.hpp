// Showing a script under a live front in real time (zelbrock --replay FILE
// in the window): a demo, or a recorded session (session/record.hpp)
// watched as it was played.
//
// The script drives the PC exactly as zelbrock-headless plays it: the steps
// go through a headless front (session/headless.hpp), which carries them out
// at their emulated moments and moves the clock on when the program waits
// for a key. The front shown (the window) shows the screen and paces the
// clock against real time, sleeping while the script's time has not come.
// Nothing else reaches the PC: as the input tap (pc/input_tap.hpp) the
// replayer holds back the host's keys, mouse and pad and the pacing's own
// jumps of the clock (a busy host makes the replay fall behind, then catch
// up). The front's own keys (fullscreen, F12) and closing work as ever;
// `snap` lines write nothing. The run ends as the headless run would: at
// `end`, when the program returns, or (status 3) when the script has run
// out.
//
// run_window (launch/window.cpp) makes it the machine's front instead of
// the window front it wraps, for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/front.hpp"
#include "pc/input_tap.hpp"
#include "session/headless.hpp"
#include "session/script.hpp"

namespace session {

class Replayer : public pc::Front, private pc::InputTap {
 public:
  // `shown` shows the run and paces it; the replayer calls it for the
  // machine while it lives.
  Replayer(pc::Front& shown, Script script);
  ~Replayer() override;
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  bool open_display() override { return shown_.open_display(); }
  void close_display() override { shown_.close_display(); }
  std::uint64_t sync(std::uint64_t now_ns) override;
  void wait_for_input() override;
  void saved_files_changed() override { shown_.saved_files_changed(); }
  void refresh_saved_files() override { shown_.refresh_saved_files(); }
  bool lock_saved_files() override { return shown_.lock_saved_files(); }
  void unlock_saved_files() override { shown_.unlock_saved_files(); }

 private:
  // The script's steps, carried out as the headless front does; a `snap`
  // writes nothing here.
  class Player : public HeadlessFront {
   public:
    explicit Player(Script script) : HeadlessFront(std::move(script)) {}

   protected:
    std::optional<std::string> write_snapshot(const std::string&) override { return std::nullopt; }
  };

  // Input reaches the PC only while the script's steps are carried out.
  bool key_down(std::uint8_t, std::optional<std::uint16_t>) override { return playing_; }
  bool key_up(std::uint8_t) override { return playing_; }
  bool key_word(std::uint16_t) override { return playing_; }
  bool shift_state(std::uint8_t) override { return playing_; }
  bool typematic(const pc::Typematic&) override { return playing_; }
  bool mouse_motion(int, int) override { return playing_; }
  bool mouse_point(int, int) override { return playing_; }
  bool mouse_buttons(std::uint16_t) override { return playing_; }
  bool clock_jump(std::uint64_t, std::uint64_t) override { return playing_; }

  pc::Front& shown_;
  Player player_;
  bool playing_ = false;
};

}  // namespace session

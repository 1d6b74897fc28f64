// Watching a replay: a script played under a live front (the window, the
// page) with a player's controls: pause, speeds from a quarter to eight
// times, seeking on a timeline, a frame at a time, from turn to turn (the
// program's moments, session/moments.hpp), and taking over: the player plays
// on from exactly the state the replay has reached.
//
// The viewer is the machine's front for the view; it carries out the
// script's steps as the headless front does (session/headless.hpp) and
// lets the front shown pace the clock against real time and present.
// Seeking forward runs the PC on in emulated time, without the front shown,
// as fast as the host goes. Seeking back runs the replay again from
// power-on: the viewer throws Rewind through the program's frames, run_view
// catches it, gives the run's files back (the caller's `restart`) and runs
// the program again, and the viewer takes it up at the moment sought. The
// PC is deterministic, so the screen there is the one a run straight to it
// shows.
//
// As the input tap (pc/input_tap.hpp) the viewer lets only the script's
// input reach the PC, as the replayer does. Taking over, it writes the
// continued replay (session/record.hpp): the replay's own lines up to that
// moment, a `continued from NAME` line there, and from then on what the
// player does; the keys and buttons the replay held are let go first.
// Replayed, it gives the same run: the same screens, the same end.
//
// Where the replay ends (its `end`, its last line, the program's own end)
// the viewer holds its last picture: the player can seek back, take over
// (not after the program's end) or close the view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/front.hpp"
#include "pc/input_tap.hpp"
#include "pc/machine.hpp"
#include "pc/program.hpp"
#include "session/headless.hpp"
#include "session/record.hpp"
#include "session/script.hpp"

namespace session {

// What the front that shows the view does for the viewer.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  // From now on emulated time runs at 2^speed times real time (speed from
  // Viewer::kSlowest to kFastest): the pacing starts afresh from the clock
  // as it stands, and the screen is presented whole.
  virtual void pace(int speed) = 0;
  // The PC stands still while `held()` is true: the host's events are looked
  // at (the player's commands come through them) and the screen presented.
  virtual void hold_while(const std::function<bool()>& held) = 0;
  // A seek runs on in emulated time: called every few hundredths of a
  // second of real time, so that the host can look at its events.
  virtual void busy() {}
  // What the controls show has changed (the pause, the speed, the moments
  // known, the end).
  virtual void view_changed() {}
};

class Viewer : public pc::Front, private pc::InputTap {
 public:
  static constexpr int kSlowest = -2, kFastest = 3;  // a quarter to eight times
  // How far back "previous turn" looks past the turn just begun.
  static constexpr std::uint64_t kTurnBackNs = 500'000'000;

  // A moment of the program the viewer has seen, at its emulated time.
  struct MomentAt {
    std::uint64_t ns;
    pc::Moment moment;
    auto operator<=>(const MomentAt&) const = default;
  };
  // Thrown through the program's frames to run it again from power-on.
  struct Rewind {};

  struct Replay {
    Script script;
    std::string text;  // the script as read, for a continued replay's lines
    std::string name;  // what the player knows it by (its file's name)
    // The run's power-on time, whether it has a mouse, its keyboard's
    // repeat, the files it starts with: what a continued replay's power-on
    // lines say.
    std::int64_t epoch_seconds = 0;
    bool mouse_present = true;
    pc::Typematic typematic;
    std::vector<CarriedFile> starting_files;

    // The replay of `script` (read as `text`), known as `name`, as
    // `settings` power it on, its save directory holding `files` at first.
    static Replay of(std::string name, Script script, std::string text,
                     const pc::PowerOnSettings& settings, std::vector<CarriedFile> files);
  };
  // Where a take-over writes the continued replay: a recorder for it, or
  // null with what went wrong in the string.
  using MakeRecorder = std::function<std::unique_ptr<Recorder>(std::string& error)>;

  Viewer(pc::Front& shown, ViewHost& host, Replay replay, MakeRecorder make_recorder);
  ~Viewer() override;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // --- the machine's front ----------------------------------------------------
  bool open_display() override;
  void close_display() override;
  std::uint64_t sync(std::uint64_t now_ns) override;
  void wait_for_input() override;
  void saved_files_changed() override { shown_.saved_files_changed(); }
  void refresh_saved_files() override { shown_.refresh_saved_files(); }
  bool lock_saved_files() override { return shown_.lock_saved_files(); }
  void unlock_saved_files() override { shown_.unlock_saved_files(); }

  // Called by run_view right after each power-on: the script from its start.
  void powered_on();
  // Called by run_view when the run has ended: the continued replay, if
  // any, is finished (recorder.hpp).
  void finish(const pc::RunEnded* ended);

  // --- the player's commands, from the host's events ---------------------------
  void set_paused(bool paused);
  void toggle_pause() { set_paused(!paused_); }
  void set_speed(int speed);
  // To the moment `ns` of the replay (its end at most), or by `ns` from the
  // moment now.
  void seek_to(std::uint64_t ns);
  void seek_by(std::int64_t ns);
  // One retrace on or back, and paused there.
  void step_frame(bool forward);
  // To the next turn (a run on in emulated time until the program tells of
  // one, when none is known yet) or the one before.
  void next_turn();
  void previous_turn();
  // Hands the PC to the player at the moment now: true when it did; false,
  // with why(), during a seek or after the program's end, or when the
  // continued replay cannot be written.
  bool take_over();

  // --- what the controls show --------------------------------------------------
  std::uint64_t position_ns() const;  // the moment shown, or sought
  std::uint64_t length_ns() const;    // the replay's end, as far as known
  bool paused() const { return paused_; }
  int speed() const { return speed_; }
  bool seeking() const { return target_.has_value() || rewind_; }
  bool at_end() const { return at_end_; }
  bool program_over() const { return program_over_; }
  bool taken_over() const { return recorder_ != nullptr; }
  const std::set<MomentAt>& moments() const { return moments_; }
  const std::string& name() const { return replay_.name; }
  // Where this replay continues another (its `continued from` line), as far
  // as the runs have shown it: that replay's name and the moment.
  const std::optional<std::pair<std::string, std::uint64_t>>& continues() const { return continues_; }
  const std::string& why() const { return why_; }

  // Told each moment of the program after the viewer (the page offers the
  // continued replay once a round is over).
  std::function<void(pc::Moment moment, std::uint64_t at_ns)> also_told;

  // The continued replay's lines up to the moment now (what take_over
  // writes before the player's own), and their waits and jumps.
  std::string continued_preamble(std::uint64_t& spans_ns) const;

 private:
  // The script's steps, carried out as the headless front does; `snap`
  // writes nothing, and the end of the script holds the last picture.
  class Player : public HeadlessFront {
   public:
    Player(Script script, Viewer& viewer) : HeadlessFront(std::move(script), true, 0), viewer_(viewer) {}

   protected:
    std::optional<std::string> write_snapshot(const std::string&) override { return std::nullopt; }
    void script_over(int status, const std::string& why) override;

   private:
    Viewer& viewer_;
  };

  void moment(pc::Moment moment, std::uint64_t at_ns);
  // Carries out the steps due (the script's input let through meanwhile).
  std::uint64_t feed(std::uint64_t now_ns);
  // A seek has reached its moment: the front shown takes over the pacing.
  void arrive();
  // Holds the PC still while `held` says so, then goes back to power-on if
  // a seek back was asked for meanwhile.
  void hold(const std::function<bool()>& held);
  void hold_at_end();
  void throw_if_rewinding();
  // After a seek, while the PC runs on in emulated time.
  void keep_host_alive();

  // Input reaches the PC only while the script's steps are carried out;
  // the keys and buttons it holds are noted, to be let go at a take-over.
  bool key_down(std::uint8_t scan_code, std::optional<std::uint16_t>) override;
  bool key_up(std::uint8_t scan_code) override;
  bool key_word(std::uint16_t) override { return feeding_; }
  bool shift_state(std::uint8_t) override { return feeding_; }
  bool typematic(const pc::Typematic&) override { return feeding_; }
  bool mouse_motion(int, int) override { return feeding_; }
  bool mouse_point(int, int) override { return feeding_; }
  bool mouse_buttons(std::uint16_t mask) override;
  bool clock_jump(std::uint64_t, std::uint64_t) override { return feeding_; }

  pc::Front& shown_;
  ViewHost& host_;
  const Replay replay_;
  MakeRecorder make_recorder_;
  std::unique_ptr<Player> player_;
  bool feeding_ = false;
  std::set<std::uint8_t> held_keys_;
  std::uint16_t held_buttons_ = 0;
  bool display_open_ = false;  // the front shown has opened its display

  bool paused_ = false;
  int speed_ = 0;
  std::optional<std::uint64_t> target_;  // a seek's moment
  bool pause_on_arrival_ = false;        // a frame step: paused there
  bool rewind_ = false;                  // the seek needs a run from power-on
  std::optional<std::uint64_t> next_turn_after_;  // seeking the turn after this moment
  bool at_end_ = false, program_over_ = false;
  std::uint64_t length_ns_ = 0;
  std::uint64_t busy_real_ = 0;  // the host's clock when busy() was last called
  std::set<MomentAt> moments_;
  std::optional<std::pair<std::string, std::uint64_t>> continues_;
  std::unique_ptr<Recorder> recorder_;
  std::string why_;
};

// Runs `program` under `viewer` as long as the view lasts: powers the PC on
// with `settings`, and for each seek back gives the run's files back first
// (`restart`: the heap, the program's globals, the save directory's files)
// and powers it on again. Returns the exit status of the run's end (0 for a
// window closed or the program's return, the run's own otherwise, said on
// stderr after `name`).
int run_view(Viewer& viewer, const pc::PowerOnSettings& settings, pc::Program program,
             const std::function<void()>& restart, const char* name);

}  // namespace session

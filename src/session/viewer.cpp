/*
 * Plays a script into the PC while a live front shows it, and turns the player's commands into
 * changes of state that the next sync acts on. Commands arrive through the host while the viewer
 * is inside sync or a hold; they set target_, paused_ or rewind_, so the code looks at these again
 * after each call to the host or the front shown. A seek forward skips the front shown until
 * target_ is reached; a seek back unwinds to run_view with Rewind. Once recorder_ is set, sync and
 * input waits go straight to the front shown.
 */
#include "session/viewer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "pc/version.hpp"
#include "pc/vga.hpp"
#include "session/moments.hpp"
#include "session/provenance.hpp"

namespace session {

namespace {

// How often a seek lets the host look at its events, in real time.
constexpr std::uint64_t kBusyEveryNs = 50'000'000;

// A steady clock, so a change of the host's wall clock cannot stretch or cut short the interval
// measured in keep_host_alive.
std::uint64_t host_now_ns() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sets `flag` for its life and puts back what it held (a throw included).
class Setting {
 public:
  // was_ takes the old value before the body changes the flag. That lets settings nest: a hold
  // entered from within feed() turns feeding_ off, and the script's input is let through again
  // once the hold ends.
  Setting(bool& flag, bool value) : flag_(flag), was_(flag) { flag_ = value; }
  ~Setting() { flag_ = was_; }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// The lines of `text` as the parser reads them: without their ends and
// without a byte-order mark.
std::vector<std::string> lines_of(const std::string& text) {
  // The result is indexed by ScriptStep::line minus one, so empty lines and comments must stay in
  // it to keep the numbers in step.
  std::vector<std::string> lines;
  std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// The moment of the first `continued from` step: the waits and jumps before
// it (exact for a recording, whose keys never wait for room).
std::optional<std::pair<std::string, std::uint64_t>> continued_from(const Script& script) {
  std::uint64_t ns = 0;
  for (const ScriptStep& s : script.steps) {
    // The mark's own wait counts too. With a wait of 2 s before a jump of 3 s, then 1 s before the
    // mark, the sum goes 2, 5, 6 and the moment is 6 s.
    ns += s.wait_ns;
    if (const auto* mark = std::get_if<step::Continued>(&s.action)) return std::pair{mark->from, ns};
    if (const auto* jump = std::get_if<step::Jump>(&s.action)) ns += jump->ns;
  }
  return std::nullopt;
}

}  // namespace

Viewer::Viewer(pc::Front& shown, ViewHost& host, Replay replay, MakeRecorder make_recorder)
    : shown_(shown),
      host_(host),
      replay_(std::move(replay)),
      make_recorder_(std::move(make_recorder)),
      length_ns_(script_length_ns(replay_.script)),
      continues_(continued_from(replay_.script)) {
  // The callback holds `this`, so the destructor has to take it back.
  receive_moments([this](pc::Moment m, std::uint64_t at_ns) { moment(m, at_ns); });
}

Viewer::~Viewer() {
  receive_moments(nullptr);
  // Only the viewer's own tap is removed; after a take-over another one may be in place.
  if (pc::input_tap() == this) pc::set_input_tap(nullptr);
}

void Viewer::powered_on() {
  // A new Player starts the script from its first step. The pause, the speed, the moments and
  // target_ outlive the power-on, and a target still set is how a seek back goes on: sync runs
  // forward to it, and arrive() sets the pace.
  player_ = std::make_unique<Player>(replay_.script, *this);
  held_keys_.clear();
  at_end_ = program_over_ = false;
  rewind_ = false;
  pc::set_input_tap(this);
  if (!target_) host_.pace(speed_);
}

void Viewer::finish(const pc::RunEnded* ended) {
  if (recorder_) recorder_->finish(ended);
}

// --- the program's moments -----------------------------------------------------

void Viewer::moment(pc::Moment m, std::uint64_t at_ns) {
  // After a seek back the program tells the same moments again at the same times; the set already
  // holds them, so the host hears only of new ones.
  const bool known = moments_.insert({at_ns, m}).second == false;
  // next_turn() has aimed the seek at the replay's end for want of a known turn. The first turn
  // after the starting moment becomes the real target.
  if (m == pc::Moment::kTurn && next_turn_after_ && at_ns > *next_turn_after_) {
    target_ = at_ns;
    next_turn_after_.reset();
    pc::machine().clock.wake_at(at_ns);  // the seek stops at the next service
  }
  if (!known) host_.view_changed();
  if (also_told) also_told(m, at_ns);
}

// --- the machine's front -------------------------------------------------------

std::uint64_t Viewer::feed(std::uint64_t now_ns) {
  Setting feeding(feeding_, true);
  return player_->sync(now_ns);
}

// Returns the emulated time at which the machine should call again: the earliest of the script's
// next step and either the seek's target or the shown front's own wake. With a step due at 5 s and
// a target of 3 s, that is 3 s.
std::uint64_t Viewer::sync(std::uint64_t now_ns) {
  if (taken_over()) return shown_.sync(now_ns);
  const pc::Clock& clock = pc::machine().clock;
  const std::uint64_t script_wake = feed(now_ns);
  // feed() can reach the script's end and hold there until the player takes over, so the clock is
  // read anew instead of using now_ns.
  if (taken_over()) return shown_.sync(clock.now_ns());  // at the end of the script
  if (target_) {
    if (clock.now_ns() < *target_) {
      keep_host_alive();
      // The host's events, looked at just above, may have called the seek off; then this falls
      // through to arrive().
      if (target_) return std::min(script_wake, *target_);
    }
    arrive();
  }
  // This comes after arrive(), so a frame step that pauses on arrival is held in this same call.
  if (paused_) hold([this] { return paused_ && !target_ && !rewind_ && !taken_over(); });
  if (target_) return std::min(script_wake, *target_);
  const std::uint64_t shown_wake = shown_.sync(clock.now_ns());
  throw_if_rewinding();
  if (target_ || taken_over()) return target_ ? std::min(script_wake, *target_) : shown_wake;
  return std::min(script_wake, shown_wake);
}

void Viewer::wait_for_input() {
  if (taken_over()) return shown_.wait_for_input();
  // A pause does not stop a seek; the PC stands still only when no target is set.
  if (paused_ && !target_) hold([this] { return paused_ && !target_ && !rewind_ && !taken_over(); });
  if (taken_over()) return shown_.wait_for_input();
  Setting feeding(feeding_, true);
  player_->wait_for_input();
}

void Viewer::close_display() {
  if (taken_over() || !display_open_) return shown_.close_display();
  // The program has ended: its last picture stays until the player seeks
  // back or leaves.
  program_over_ = at_end_ = true;
  length_ns_ = std::max(length_ns_, pc::machine().clock.now_ns());
  target_.reset();
  next_turn_after_.reset();
  // take_over() refuses once program_over_ is set, so this hold is left only by an exception, such
  // as the Rewind of a seek back.
  hold_at_end();
}

bool Viewer::open_display() {
  // The front is asked first on each call, and once it has opened, display_open_ stays true.
  display_open_ = shown_.open_display() || display_open_;
  return display_open_;
}

void Viewer::Player::script_over(int, const std::string&) {
  Viewer& v = viewer_;
  // program_over_ stays false here: the program is still running and only its input has ended, so
  // the player may take over. hold_at_end() then returns through feed() to sync.
  v.at_end_ = true;
  v.length_ns_ = std::max(v.length_ns_, pc::machine().clock.now_ns());
  v.target_.reset();
  v.next_turn_after_.reset();
  v.hold_at_end();
}

void Viewer::hold_at_end() {
  host_.view_changed();
  while (!taken_over()) hold([this] { return !rewind_ && !target_ && !taken_over(); });
}

void Viewer::arrive() {
  target_.reset();
  next_turn_after_.reset();
  if (pause_on_arrival_) paused_ = true;
  pause_on_arrival_ = false;
  // The front shown was not synced during the seek, so its pacing must start afresh or it would
  // measure against a stale moment.
  host_.pace(speed_);
  host_.view_changed();
}

void Viewer::hold(const std::function<bool()>& held) {
  // A hold can begin inside feed(), with feeding_ true. Turned off, it keeps what the player
  // presses meanwhile from passing the tap as the script's input.
  Setting not_feeding(feeding_, false);
  host_.view_changed();
  host_.hold_while(held);
  throw_if_rewinding();
  if (!target_) host_.pace(speed_);
}

void Viewer::throw_if_rewinding() {
  if (rewind_) throw Rewind{};
}

void Viewer::keep_host_alive() {
  const std::uint64_t real = host_now_ns();
  if (real - busy_real_ < kBusyEveryNs) return;
  busy_real_ = real;
  Setting not_feeding(feeding_, false);
  host_.busy();
  throw_if_rewinding();
}

// --- the input tap -------------------------------------------------------------

bool Viewer::key_down(std::uint8_t scan_code, std::optional<std::uint16_t>) {
  // The result tells whether the input may reach the PC, so live keys are refused while the script
  // is not being fed.
  if (feeding_) held_keys_.insert(scan_code);
  return feeding_;
}

bool Viewer::key_up(std::uint8_t scan_code) {
  if (feeding_) held_keys_.erase(scan_code);
  return feeding_;
}

bool Viewer::mouse_buttons(std::uint16_t mask) {
  if (feeding_) held_buttons_ = mask;
  return feeding_;
}

// --- the player's commands -----------------------------------------------------

void Viewer::set_paused(bool paused) {
  if (taken_over() || paused == paused_) return;
  paused_ = paused;
  host_.pace(speed_);  // a sleep under way ends at once
  host_.view_changed();
}

void Viewer::set_speed(int speed) {
  // Clamped before the comparison: asking for 5 at speed 3 becomes 3 and changes nothing.
  speed = std::clamp(speed, kSlowest, kFastest);
  if (taken_over() || speed == speed_) return;
  speed_ = speed;
  host_.pace(speed_);
  host_.view_changed();
}

void Viewer::seek_to(std::uint64_t ns) {
  if (taken_over()) return;
  ns = std::min(ns, length_ns());
  next_turn_after_.reset();
  const std::uint64_t now = pc::machine().clock.now_ns();
  // With the clock at 10 s, a seek to 4 s needs a new run, one to 15 s runs on, and one to 10 s
  // drops any target. The rewind is only noted here, as this runs inside the host's event
  // handling; throw_if_rewinding() acts on it later.
  if (ns < now) {
    rewind_ = true;
    target_ = ns;
  } else if (ns > now && !at_end_) {
    target_ = ns;
  } else {
    target_.reset();
  }
  host_.pace(speed_);
  host_.view_changed();
}

void Viewer::seek_by(std::int64_t ns) {
  // During a seek the position is its target, so repeated steps add up: from 60 s, two steps of
  // -10 s aim at 50 s and then 40 s. The sum is kept signed until it is held at 0 or above.
  const std::int64_t from = std::int64_t(position_ns());
  seek_to(std::uint64_t(std::max<std::int64_t>(0, from + ns)));
}

void Viewer::step_frame(bool forward) {
  if (taken_over()) return;
  // The retrace whose picture is shown: the last at or before the moment.
  const std::uint64_t shown = pc::retraces_by(position_ns()) - 1;
  paused_ = true;
  pause_on_arrival_ = true;
  if (forward) seek_to(pc::retrace_ns(shown + 1));
  else if (shown > 0) seek_to(pc::retrace_ns(shown - 1));
}

void Viewer::next_turn() {
  if (taken_over()) return;
  const std::uint64_t now = position_ns();
  // The set is ordered by time, so the first match is the nearest turn.
  for (const MomentAt& m : moments_)
    if (m.moment == pc::Moment::kTurn && m.ns > now) return seek_to(m.ns);
  // None known yet: on in emulated time until the program tells of one.
  seek_to(length_ns());
  // Set after seek_to(), which clears it. While it is set, position_ns() gives the clock instead
  // of the far end aimed at.
  if (target_) next_turn_after_ = now;
}

void Viewer::previous_turn() {
  const std::uint64_t now = position_ns();
  std::uint64_t to = 0;
  // The last match wins. With turns at 10 s and 20 s, a player at 20.3 s goes to 10 s, as 20.5 is
  // not before 20.3; at 21 s the same command goes to 20 s. With no match it goes to power-on.
  for (const MomentAt& m : moments_)
    if (m.moment == pc::Moment::kTurn && m.ns + kTurnBackNs < now) to = m.ns;
  seek_to(to);
}

bool Viewer::take_over() {
  if (taken_over()) return true;
  if (seeking()) {
    why_ = "a seek is under way";
    return false;
  }
  if (program_over_) {
    why_ = "the program has ended: there is nothing to play on";
    return false;
  }
  std::uint64_t spans = 0;
  // The preamble and the recorder are made before any state changes, so a failure leaves the
  // replay running as it was.
  const std::string preamble = continued_preamble(spans);
  std::string error;
  std::unique_ptr<Recorder> recorder = make_recorder_(error);
  if (!recorder) {
    why_ = error;
    return false;
  }
  // The viewer's tap refuses input unless feeding_ is set, so it has to go before the player's
  // input can count.
  pc::set_input_tap(nullptr);
  recorder_ = std::move(recorder);
  recorder_->start_continued(preamble, spans);
  // What the replay held goes up: the player's own keys start afresh.
  pc::Machine& m = pc::machine();
  for (std::uint8_t scan_code : held_keys_) m.keyboard.release(scan_code);
  held_keys_.clear();
  if (held_buttons_) m.mouse.set_buttons(0, m.clock.now_ns());
  held_buttons_ = 0;
  paused_ = at_end_ = false;
  speed_ = 0;
  target_.reset();
  host_.pace(0);
  host_.view_changed();
  return true;
}

// --- what the controls show ------------------------------------------------------

std::uint64_t Viewer::position_ns() const {
  if (target_ && !next_turn_after_) return *target_;
  return pc::machine().clock.now_ns();
}

Viewer::Replay Viewer::Replay::of(std::string name, Script script, std::string text,
                                  const pc::PowerOnSettings& settings,
                                  std::vector<CarriedFile> files) {
  Replay replay;
  replay.script = std::move(script);
  replay.text = std::move(text);
  replay.name = std::move(name);
  replay.epoch_seconds = settings.epoch_seconds;
  replay.mouse_present = settings.mouse_present;
  replay.typematic = settings.typematic;
  replay.starting_files = std::move(files);
  return replay;
}

std::uint64_t Viewer::length_ns() const {
  return std::max(length_ns_, pc::machine().clock.now_ns());
}

std::string Viewer::continued_preamble(std::uint64_t& spans_ns) const {
  const std::uint64_t now = pc::machine().clock.now_ns();
  spans_ns = now;
  std::string text = std::string("# A session of ") + pc::program_version() +
                     ", continued by a player from the replay " + replay_.name + " at " +
                     moment_text(now) +
                     ".\n"
                     "# Replay it with zelbrock-headless FILE or zelbrock --replay FILE; it carries\n"
                     "# the files the replay's save directory started with.\n";
  text += provenance_lines();
  text += power_on_lines(replay_.epoch_seconds, replay_.mouse_present, replay_.typematic);
  for (const CarriedFile& file : replay_.starting_files) text += file_lines(file.name, file.bytes);
  // The replay's own lines, up to the last step carried out; of a `type`
  // line, the characters typed so far.
  const Script& script = replay_.script;
  const std::size_t done = player_ ? player_->steps_done() : 0;
  if (done > 0) {
    const std::vector<std::string> lines = lines_of(replay_.text);
    const int last_line = script.steps[done - 1].line;
    for (int n = script.power_on_end_line + 1; n < last_line; ++n) text += lines[n - 1] + "\n";
    const std::string& last = lines[last_line - 1];
    const std::size_t first = last.find_first_not_of(" \t");
    std::size_t typed = 0, on_line = 0;
    // A `type` line has a step for each character. If two of the five steps of `type HELLO` are
    // done, typed is 2 and on_line is 5, and the line is cut to `type HE`.
    for (std::size_t i = 0; i < script.steps.size(); ++i)
      if (script.steps[i].line == last_line) ++on_line, typed += i < done ? 1 : 0;
    if (last.compare(first, 5, "type ") == 0 && typed < on_line)
      text += "type " + last.substr(first + 5, typed) + "\n";
    else
      text += last + "\n";
  }
  const std::uint64_t last_ns = done > 0 ? player_->last_step_ns() : 0;
  // Time passed since the last step: at 12 s with that step at 9 s, a wait of 3 s. The min keeps
  // the unsigned difference from wrapping.
  text += wait_lines(now - std::min(now, last_ns));
  text += script_line(step::Continued{replay_.name}) + "\n";
  return text;
}

// --- the runs --------------------------------------------------------------------

int run_view(Viewer& viewer, const pc::PowerOnSettings& settings, pc::Program program,
             const std::function<void()>& restart, const char* name) {
  // Each pass is one run from power-on. Rewind has unwound the program's frames by the time
  // restart() is called, and finish() is not called for it, since the view goes on.
  for (;;) {
    pc::power_on(viewer, settings);
    viewer.powered_on();
    try {
      program();
      viewer.finish(nullptr);
      return 0;
    } catch (const Viewer::Rewind&) {
      restart();
    } catch (const pc::RunEnded& ended) {
      viewer.finish(&ended);
      if (ended.status != 0) std::fprintf(stderr, "%s: %s\n", name, ended.what());
      return ended.status;
    }
  }
}

}  // namespace session

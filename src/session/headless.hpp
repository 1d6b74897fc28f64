// The headless front: runs the program on an input script in emulated time,
// with no window and no sleeping. Used by the tests, the tools and
// zelbrock-headless; the window's replayer (session/replay.hpp) plays a script
// through it too, so a script means the same in both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "pc/front.hpp"
#include "pc/machine.hpp"
#include "session/script.hpp"

namespace session {

// Reads and parses the script file `path` (- for standard input), at most
// kMaxScriptBytes of it; on failure, the message to show: after
// `program_name` when the file cannot be read, naming the file and the line
// when a line is bad. `text`, when given, receives the script as read (a
// viewer writes a continued replay's lines from it).
std::variant<Script, std::string> load_script(
    const std::string& path, const std::string& program_name = "zelbrock-headless",
    std::string* text = nullptr);

// `base` with what the script's power-on lines ask for (`time`, `mouse none`).
pc::PowerOnSettings script_power_on(const Script& script, pc::PowerOnSettings base);

class HeadlessFront : public pc::Front {
 public:
  // Once the script has run out, the run ends this long after its last line
  // (or at once when the program waits for a key).
  static constexpr std::uint64_t kGraceNs = 1'000'000'000;
  // The exit status of a run ended because a `snap` could not be written.
  static constexpr int kSnapshotFailed = 4;

  explicit HeadlessFront(Script script, bool display_available = true,
                         std::uint64_t grace_ns = kGraceNs);

  bool open_display() override { return display_available_; }
  void close_display() override {}
  std::uint64_t sync(std::uint64_t now_ns) override;
  void wait_for_input() override;

  bool script_done() const { return next_ == script_.steps.size(); }
  // The steps carried out so far, and the emulated time of the last of them.
  std::size_t steps_done() const { return next_; }
  std::uint64_t last_step_ns() const { return last_step_ns_; }
  const Script& script() const { return script_; }

  // Where `snap` writes its files ("." unless set).
  void set_snapshot_directory(std::string directory) { snapshot_directory_ = std::move(directory); }

 protected:
  // Carries out a `snap` step: writes NAME.png and NAME.raw into the
  // snapshot directory, each as a new file (a stale one is replaced, a link
  // is not followed). Nothing when both were written, else what went wrong;
  // the run then ends with kSnapshotFailed. A front that hands snapshots
  // elsewhere (the browser's scripted runs) overrides it.
  virtual std::optional<std::string> write_snapshot(const std::string& name);

  // The script is over: it said `end` (status 0) or ran out (3). Ends the
  // run with `status`; a viewer, which holds the replay's last picture
  // instead, overrides it and may return (the steps are then all done).
  virtual void script_over(int status, const std::string& why);

 private:
  // Carries out the steps that are due; false when a key must wait for room
  // in the keyboard buffer.
  bool apply(const ScriptAction& action, std::uint64_t now_ns);
  std::uint64_t end_time() const { return last_step_ns_ + script_.trailing_wait_ns + grace_ns_; }

  Script script_;
  bool display_available_;
  std::uint64_t grace_ns_;
  std::size_t next_ = 0;
  std::uint64_t due_ns_ = 0;        // when step next_ is due
  std::uint64_t last_step_ns_ = 0;  // when the last step was carried out
  std::string snapshot_directory_ = ".";
};

}  // namespace session

// Scripted runs in the page: an input script run in emulated time as
// zelbrock-headless runs it, each `snap` handed to the page as the 64000
// bytes of video memory (in the order taken, a name taken twice twice).
// The same script gives the same bytes as natively: this is how the port is
// shown to be exact. run_browser (launch/browser.cpp) runs the script on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/headless.hpp"

namespace front {

// Whether `path` is the one the page wrote a scripted run's script to (none
// on the canvas): the only script path the page's program takes, so that
// its address can name none (no standard input, no terminal, no data file).
bool is_page_script(const std::string& path);

// A long run (a day of emulated time takes minutes) gives the page a turn
// every kTurnAfterMs of real time, sleeping (ASYNCIFY) for a moment, so that
// the tab keeps answering; to be sure of one, the run looks at the time at
// least every kLookEveryNs of emulated time. The program's steps and their
// emulated times are those of a run without turns.
class PageSnapshotFront : public session::HeadlessFront {
 public:
  static constexpr double kTurnAfterMs = 40;
  static constexpr std::uint64_t kLookEveryNs = 50'000'000;

  using HeadlessFront::HeadlessFront;
  std::uint64_t sync(std::uint64_t now_ns) override;

 protected:
  std::optional<std::string> write_snapshot(const std::string& name) override;

 private:
  double last_turn_ms_ = 0;  // the page's clock at the last turn
};

}  // namespace front

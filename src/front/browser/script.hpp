// Scripted runs in the page: an input script run in emulated time as
// zelbrock-headless runs it, each `snap` handed to the page as the 64000
// bytes of video memory (in the order taken, a name taken twice twice).
// The same script gives the same bytes as natively: this is how the port is
// shown to be exact. run_browser (launch/browser.cpp) runs the script on it.
#pragma once

#include <optional>
#include <string>

#include "session/headless.hpp"

namespace front {

class PageSnapshotFront : public session::HeadlessFront {
 public:
  using HeadlessFront::HeadlessFront;

 protected:
  std::optional<std::string> write_snapshot(const std::string& name) override;
};

}  // namespace front

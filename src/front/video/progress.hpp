// How far an export has come, as one line on a terminal written over every
// quarter of a second ("zelbrock-headless: FILE: 1:23.000 of 5:00.000 (27 %)");
// nothing when standard error is not a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace front {

class ProgressLine {
 public:
  ProgressLine(std::string prefix, std::uint64_t length_ns);
  void at(std::uint64_t now_ns);
  // Ends the line, if one was written.
  void done();

 private:
  std::string prefix_;
  std::uint64_t length_ns_;
  bool terminal_, written_ = false;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace front

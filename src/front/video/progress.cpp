/*
 * Redraws one progress line on standard error, throttled by real time, not emulated time.
 */
#include "front/video/progress.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "session/script.hpp"

namespace front {

ProgressLine::ProgressLine(std::string prefix, std::uint64_t length_ns)
    : prefix_(std::move(prefix)), length_ns_(length_ns), terminal_(isatty(STDERR_FILENO) == 1) {}

void ProgressLine::at(std::uint64_t now_ns) {
  if (!terminal_) return;
  const auto real = std::chrono::steady_clock::now();
  if (real < next_) return;
  next_ = real + std::chrono::milliseconds(250);
  // A run past its length stays at 100; a length of 0 skips the division and shows 0.
  const int percent = length_ns_ ? int(std::min<std::uint64_t>(100, now_ns * 100 / length_ns_)) : 0;
  // No newline: the next call overwrites this text, its trailing spaces covering a slightly longer
  // one.
  std::fprintf(stderr, "\r%s: %s of %s (%d %%)  ", prefix_.c_str(), session::moment_text(now_ns).c_str(),
               session::moment_text(length_ns_).c_str(), percent);
  written_ = true;
}

void ProgressLine::done() {
  if (written_) std::fputc('\n', stderr);
  written_ = false;
}

}  // namespace front

// The window front's notices: a short message across the bottom of the
// presented image for a few seconds, such as where a screenshot went or that
// a score could not be saved, which a player who started the game from the
// desktop would never see on stderr. Written in the front's own font
// (front/window/font.hpp) over a darkened band, laid over the presented image
// like the pause line and never into video memory: the game's screens stay as
// the PC draws them, and screenshots never show a notice. A notice lasts in
// real time, paused or not; a new one takes the place of the one before.
//
// WindowFront owns one: it shows a notice, asks `run_out` at each look at the
// screen, and draws the notice into each image it presents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front/window/font.hpp"

namespace front {

class WindowNotice {
 public:
  enum class Kind { kInfo, kWarning };
  // How long each kind stays: a warning is longer, and must be read.
  static constexpr std::uint64_t kInfoNs = 4'000'000'000, kWarningNs = 8'000'000'000;
  // The lines a notice may take, and the characters in each.
  static constexpr std::size_t kMaxLines = 4, kColumns = 52;

  void show(std::string_view text, Kind kind, std::uint64_t real_ns);
  // True once, when the notice shown has run out by `real_ns`: the picture
  // is to be presented again without it.
  bool run_out(std::uint64_t real_ns);
  bool showing() const { return !lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

  // The screen rows the notice covers, the last row of the screen included.
  int first_row() const;
  // Draws the notice over a 320 x 200 0xAARRGGBB image: its rows from
  // first_row() on are darkened, so they must hold the picture afresh.
  void draw(std::uint32_t* image) const;

 private:
  std::vector<std::string> lines_;
  Kind kind_ = Kind::kInfo;
  std::uint64_t until_ns_ = 0;
};

// `text` in lines of at most `columns` characters, each broken after the
// last space or slash that fits (a path breaks between its directories),
// else where the line is full. More than `max_lines` lines lose the middle:
// the last line is "..." and the end of the text, where a file's name and
// the reason stand. A character the font lacks (anything but printable
// ASCII: one for each UTF-8 sequence) shows as one hollow box.
std::vector<std::string> notice_lines(std::string_view text, std::size_t columns,
                                      std::size_t max_lines);

}  // namespace front

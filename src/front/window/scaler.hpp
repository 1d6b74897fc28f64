// Scaling the 320 x 200 picture into the window's own pixels, for drawing
// without a GPU (the window surface). Each output pixel is the average of the
// screen pixels it covers: the picture is never shown smaller than 1x, so an
// output pixel covers at most two screen pixels across and two down, a
// whole-number scale is an exact copy of blocks, and any other scale stays
// sharp, blending only the one row or column where two screen pixels meet.
// (Shown smaller than 1x, in a tiny fullscreen, it samples the nearest.)
//
// Only the output rows that show a changed screen row are drawn again. With
// scanlines on, the rows between the screen's rows (front/view.hpp) are
// drawn darker. The front calls set_view when the window's size changes and
// draw on every present. Pure arithmetic on pixels of any 32-bit format with 8-bit
// channels; unit tested on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "front/image.hpp"
#include "front/view.hpp"
#include "pc/vga.hpp"

namespace front {

// Output rows [first, first + count).
struct RowSpan {
  int first = 0, count = 0;
  bool operator==(const RowSpan&) const = default;
};

// The pixel a weight `w` (0..256) of the way from `a` to `b`, each 8-bit
// channel on its own.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t rb = (((a & 0x00FF00FF) * (256 - w) + (b & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
  std::uint32_t ag = (((a >> 8) & 0x00FF00FF) * (256 - w) + ((b >> 8) & 0x00FF00FF) * w) & 0xFF00FF00;
  return rb | ag;
}

class Scaler {
 public:
  // The picture fills `view`, in output pixels.
  void set_view(const ViewRect& view);
  const ViewRect& view() const { return view_; }
  void set_scanlines(bool on);

  // Draws into `out` (the whole output, rows `pitch` pixels apart) the rows
  // of the view that show any of `rows` of `image` (320 x 200 pixels), and
  // returns them as spans of output rows, in order.
  std::vector<RowSpan> draw(const std::uint32_t* image, const ScreenRows& rows, std::uint32_t* out,
                            int pitch);

 private:
  // An output pixel: the screen pixel it starts on, and the share (0..256)
  // of the next one.
  struct Tap {
    int source = 0;
    std::uint32_t next_share = 0;
  };
  static std::vector<Tap> taps(int outputs, int sources);
  const std::uint32_t* line(const std::uint32_t* image, int source_row, int slot);
  bool shows_any(const Tap& row, const ScreenRows& rows) const;

  ViewRect view_;
  std::vector<Tap> columns_, rows_;
  int whole_x_ = 0;  // the horizontal scale when it is a whole number, else 0
  bool scanlines_ = false;
  std::vector<bool> dark_rows_;  // by output row of the view, with scanlines on
  // Screen rows scaled across, the last two asked for.
  std::vector<std::uint32_t> lines_[2];
  int line_rows_[2] = {-1, -1};
};

}  // namespace front

// Presenting the PC's screen, the same for every front: video memory through
// the DAC into a 32-bit image, with the mouse driver's cursor laid over it
// (image.hpp), and only what changed since the last present.
//
// The rules: a present is whole after force() (a new window, a lost
// texture, the pause's look), after a change of the colour table, or when
// the front asks; otherwise it draws the rows whose pixels changed and the
// rows the cursor left or reached, and nothing at all when there are none.
// The screen is looked at (check_due, checked) at most once a present
// interval, and only when the program may have drawn (mark_unchecked) or a
// whole present is due; a front that sleeps makes a look that falls due
// during the sleep before it instead.
#pragma once

#include <cstdint>
#include <vector>

#include "front/image.hpp"
#include "pc/vga.hpp"

namespace front {

// The driver's cursor as the monitor shows it.
struct CursorState {
  bool visible = false;
  int x = 0, y = 0;  // screen pixels
  bool operator==(const CursorState&) const = default;
};
// The mouse driver's cursor as it stands.
CursorState driver_cursor();

class Presenter {
 public:
  // The image's colours from the DAC (argb_colours, or a front's own order).
  using Colours = ColourTable (*)(const pc::DacTable& dac);
  explicit Presenter(Colours colours);

  // --- when to look ------------------------------------------------------------
  void force() { forced_ = true; }
  bool forced() const { return forced_; }
  // The program ran since the last look: the screen may have changed.
  void mark_unchecked() { unchecked_ = true; }
  bool unchecked() const { return unchecked_; }
  // Whether a look at the screen is due at real time `real_ns`.
  bool check_due(std::uint64_t real_ns) const { return forced_ || real_ns >= next_check_ns_; }
  // A look made at `real_ns`; the next one is due `interval_ns` later.
  void checked(std::uint64_t real_ns, std::uint64_t interval_ns) {
    next_check_ns_ = real_ns + interval_ns;
    unchecked_ = false;
  }
  std::uint64_t next_check_ns() const { return next_check_ns_; }
  // The next look is due at `real_ns` instead.
  void check_at(std::uint64_t real_ns) { next_check_ns_ = real_ns; }
  // A new display: a whole present, due at once.
  void restart() {
    forced_ = unchecked_ = true;
    next_check_ns_ = 0;
  }

  // --- what to draw ------------------------------------------------------------
  // The rows to draw afresh for `cursor` (all of them when `whole`, or by
  // the rules above); none when nothing changed.
  ScreenRows changed_rows(const CursorState& cursor, bool whole = false) const;
  // Draws `rows` of the screen into the image, the cursor over them.
  void draw(const ScreenRows& rows, const CursorState& cursor);
  std::uint32_t* image() { return image_.data(); }
  // The cursor of the last present.
  const CursorState& presented_cursor() const { return last_cursor_; }
  // What was drawn is on the host's screen now: changes count from here.
  void presented(const CursorState& cursor);

 private:
  Colours colours_of_;
  std::vector<std::uint8_t> last_frame_;
  std::uint32_t last_dac_generation_ = 0;
  CursorState last_cursor_;
  bool forced_ = true;
  bool unchecked_ = true;             // the image may have changed since the last look
  std::uint64_t next_check_ns_ = 0;   // real time of the next look
  ColourTable colours_{};
  std::uint32_t colours_generation_ = 0;
  bool colours_valid_ = false;
  std::vector<std::uint32_t> image_;
};

}  // namespace front

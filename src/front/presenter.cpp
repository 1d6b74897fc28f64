/*
 * Finds the screen rows that differ from the last present and converts them to 32-bit pixels. A
 * front passes one CursorState through changed_rows, draw and presented, in that order. presented
 * stores the frame, DAC generation and cursor that the next changed_rows compares with, so
 * skipping it makes the same rows count as changed again.
 */
#include "front/presenter.hpp"

#include <algorithm>
#include <cstring>

#include "pc/machine.hpp"

namespace front {

// The driver counts two units of x to a screen pixel, so 320 is column 160. Hidden cursors all
// give the default state, so moving one redraws nothing.
CursorState driver_cursor() {
  const pc::MouseDriver& mouse = pc::machine().mouse;
  if (!mouse.cursor_visible()) return {};
  return {true, mouse.x() / 2, mouse.y()};
}

Presenter::Presenter(Colours colours)
    : colours_of_(colours), last_frame_(pc::kScreenBytes), image_(pc::kScreenBytes) {}

ScreenRows Presenter::changed_rows(const CursorState& cursor, bool whole) const {
  const pc::Vga& vga = pc::machine().vga;
  ScreenRows changed;
  if (whole || forced_ || vga.dac_generation() != last_dac_generation_ || !colours_valid_) {
    changed.set();
    return changed;
  }
  for (int y = 0; y < pc::kScreenHeight; ++y)
    if (std::memcmp(pc::video_memory + y * pc::kScreenWidth,
                    last_frame_.data() + y * pc::kScreenWidth, pc::kScreenWidth) != 0)
      changed.set(std::size_t(y));
  auto cursor_rows = [&](const CursorState& c) {
    if (!c.visible) return;
    for (int y = std::max(c.y, 0); y < std::min(c.y + kCursorHeight, pc::kScreenHeight); ++y)
      changed.set(std::size_t(y));
  };
  if (cursor != last_cursor_) {
    cursor_rows(last_cursor_);
    cursor_rows(cursor);
  }
  return changed;
}

void Presenter::draw(const ScreenRows& rows, const CursorState& cursor) {
  const pc::Vga& vga = pc::machine().vga;
  if (!colours_valid_ || vga.dac_generation() != colours_generation_) {
    colours_ = colours_of_(vga.dac());
    colours_generation_ = vga.dac_generation();
    colours_valid_ = true;
  }
  for (int y = 0; y < pc::kScreenHeight;) {  // the rows, a run at a time
    if (!rows[std::size_t(y)]) {
      ++y;
      continue;
    }
    const int first = y;
    while (y < pc::kScreenHeight && rows[std::size_t(y)]) ++y;
    convert_rows(pc::video_memory, colours_, image_.data(), first, y - first);
  }
  if (cursor.visible) draw_mouse_cursor(image_.data(), cursor.x, cursor.y);
}

// Copies video memory as it stands now, so the program must not run between draw and this call, or
// its new pixels would count as shown.
void Presenter::presented(const CursorState& cursor) {
  std::memcpy(last_frame_.data(), pc::video_memory, pc::kScreenBytes);
  last_dac_generation_ = pc::machine().vga.dac_generation();
  last_cursor_ = cursor;
  forced_ = false;
}

}  // namespace front

// The presenter both live fronts draw with: it draws again only the rows
// that changed, and those the driver's cursor left or reached; the whole
// screen after a change of the colour table or when forced.
#include <gtest/gtest.h>

#include <cstring>

#include "front/presenter.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "support/test_pc.hpp"

namespace {

using front::CursorState;
using front::Presenter;
using front::ScreenRows;

ScreenRows rows(std::initializer_list<std::pair<int, int>> spans) {
  ScreenRows r;
  for (auto [first, end] : spans)
    for (int y = first; y < end; ++y) r.set(std::size_t(y));
  return r;
}

TEST(Presenter, DrawsAgainWhatChangedSinceTheLastPresent) {
  zb_test::power_on_in_mode19();
  Presenter presenter(front::argb_colours);
  const CursorState none, at_10_50{true, 10, 50}, at_10_60{true, 10, 60};
  struct Step {
    const char* what;
    void (*change)(Presenter&);
    CursorState cursor;
    ScreenRows expected;
  };
  const Step steps[] = {
      {"the first present is whole", [](Presenter&) {}, none, ScreenRows().set()},
      {"nothing changed", [](Presenter&) {}, none, ScreenRows()},
      {"two pixels in two rows",
       [](Presenter&) { pc::video_memory[7 * 320 + 3] = 9, pc::video_memory[150 * 320] = 9; },
       none, rows({{7, 8}, {150, 151}})},
      {"the cursor shows", [](Presenter&) {}, at_10_50, rows({{50, 50 + front::kCursorHeight}})},
      {"the cursor moves down",
       [](Presenter&) {}, at_10_60, rows({{50, 60 + front::kCursorHeight}})},
      {"a colour of the table", [](Presenter&) { pc::int10_set_dac_entry(5, 1, 2, 3); }, at_10_60,
       ScreenRows().set()},
      {"forced", [](Presenter& p) { p.force(); }, at_10_60, ScreenRows().set()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(presenter);
    const ScreenRows changed = presenter.changed_rows(step.cursor);
    EXPECT_EQ(changed, step.expected);
    presenter.draw(changed, step.cursor);
    presenter.presented(step.cursor);
  }
  // The image holds the screen through the colour table, the cursor over it.
  EXPECT_EQ(presenter.image()[7 * 320 + 3], front::argb_colours(pc::machine().vga.dac())[9]);
  EXPECT_EQ(presenter.image()[60 * 320 + 10], 0xFF000000u) << "the arrow's tip, its black edge";
}

}  // namespace

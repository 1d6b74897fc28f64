// The window's notices: their lines, how long they stay, where they lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/window/notice.hpp"
#include "pc/vga.hpp"

namespace {

using Lines = std::vector<std::string>;

// A slash stays at the end of its line, while a space at a break is dropped. In 16 columns "Saved:
// /home/" takes 13, and "player/" would make it 20, so it moves to the next line.
TEST(WindowNotice, TextIsBrokenIntoLinesAfterSpacesAndSlashes) {
  struct Case {
    const char* what;
    const char* text;
    std::size_t columns, max_lines;
    Lines lines;
  };
  // In the row that loses its middle, the last of three lines is "..." and the text's last five
  // characters, "f ggg", which fills the 8 columns exactly. Boxes count characters, not bytes: the
  // three bytes of the euro sign give one 0x7F.
  const Case cases[] = {
      {"one line", "Screenshot saved: a.png", 52, 4, {"Screenshot saved: a.png"}},
      {"a path breaks after a slash", "Saved: /home/player/Pictures/Zelbrock/shot.png", 16, 4,
       {"Saved: /home/", "player/Pictures/", "Zelbrock/", "shot.png"}},
      {"a word longer than a line breaks where the line is full", "abcdefghij klm", 4, 4,
       {"abcd", "efgh", "ij", "klm"}},
      {"no line starts or ends with a space", "  ab    cd ", 4, 4, {"ab", "cd"}},
      {"more lines lose the middle: the end stays", "aaa bbb ccc ddd eee fff ggg", 8, 3,
       {"aaa bbb", "ccc ddd", "...f ggg"}},
      {"a character the font lacks is one box", "caf\xC3\xA9 \xE2\x82\xAC\x01!", 52, 4,
       {"caf\x7F \x7F\x7F!"}},
      {"nothing", "", 52, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = front::notice_lines(c.text, c.columns, c.max_lines);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) EXPECT_LE(line.size(), c.columns);
  }
}

// The time is handed in with each call, so the test checks exact nanoseconds without sleeping.
// run_out is true only for the call that ends the notice.
TEST(WindowNotice, ANoticeStaysForItsTimeAndRunsOutOnce) {
  constexpr std::uint64_t kStart = 1'000'000'000;
  front::WindowNotice notice;
  EXPECT_FALSE(notice.run_out(kStart));
  notice.show("Screenshot saved: a.png", front::WindowNotice::Kind::kInfo, kStart);
  // The limit itself is already too late: one nanosecond before it the notice still shows, at it
  // the notice ends.
  EXPECT_FALSE(notice.run_out(kStart + front::WindowNotice::kInfoNs - 1));
  EXPECT_TRUE(notice.showing());
  EXPECT_TRUE(notice.run_out(kStart + front::WindowNotice::kInfoNs));
  EXPECT_FALSE(notice.showing());
  EXPECT_FALSE(notice.run_out(kStart + front::WindowNotice::kInfoNs + 1));
  // A warning stays longer; a new notice takes the old one's place and time.
  notice.show("Your score could not be saved", front::WindowNotice::Kind::kWarning, kStart);
  EXPECT_FALSE(notice.run_out(kStart + front::WindowNotice::kInfoNs));
  notice.show("Screenshot saved: b.png", front::WindowNotice::Kind::kInfo, kStart + 1);
  EXPECT_EQ(notice.lines(), Lines{"Screenshot saved: b.png"});
  // Counted from the second show with the shorter time of kInfo; nothing of the warning's longer
  // stay is left over.
  EXPECT_TRUE(notice.run_out(kStart + 1 + front::WindowNotice::kInfoNs));
}

// Only the band at the bottom changes, however long the text: the rest of
// the picture is as the screen has it.
TEST(WindowNotice, TheNoticeCoversABandAtTheBottomOnly) {
  // A middle grey shows any change: black would look the same after being darkened.
  constexpr std::uint32_t kGrey = 0xFF808080;
  // The text has no space or slash, so its lines break only where they are full; the longest
  // length tries the limit on lines.
  for (std::size_t length : {10u, 60u, 5000u}) {
    SCOPED_TRACE(length);
    front::WindowNotice notice;
    notice.show(std::string(length, 'W'), front::WindowNotice::Kind::kWarning, 0);
    ASSERT_LE(notice.lines().size(), front::WindowNotice::kMaxLines);
    std::vector<std::uint32_t> image(pc::kScreenBytes, kGrey);
    notice.draw(image.data());
    const int top = notice.first_row();
    // The band is four rows taller than its lines of text.
    EXPECT_EQ(top, pc::kScreenHeight - int(notice.lines().size()) * front::kFontCellHeight - 4);
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      int changed = 0;
      for (int x = 0; x < pc::kScreenWidth; ++x) changed += image[y * pc::kScreenWidth + x] != kGrey;
      if (y < top) EXPECT_EQ(changed, 0) << "row " << y;
      else EXPECT_EQ(changed, pc::kScreenWidth) << "row " << y << ": darkened or ink";
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/picture_file.hpp"
#include "media_fixture.hpp"

namespace zelbrock {
namespace {

using zb_test::Bytes;
using zb_test::MediaTest;
using zb_test::read_file;
using zb_test::write_file;

// A picture file: the header, then `pixels` bytes 1, 2, 3, ... (whatever the
// header says).
Bytes picture_file(int w, int h, int pixels) {
  Bytes file = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
  for (int i = 0; i < pixels; ++i) file.push_back(static_cast<unsigned char>(1 + i % 250));
  return file;
}

constexpr unsigned char kOld = 0xEE;  // what the buffer held before

// Loads `file` into a buffer of `capacity` bytes that sits inside a larger
// one filled with kOld, and returns the larger one, so that writes past the
// capacity show.
Bytes load_into(const Bytes& file, int capacity) {
  write_file("TEST.PIC", file);
  Bytes buffer(static_cast<std::size_t>(capacity > 0 ? capacity : 0) + 64, kOld);
  loadpic(buffer.data(), static_cast<int16_t>(capacity), "TEST.PIC");
  return buffer;
}

Bytes expect_buffer(const Bytes& start, std::size_t total) {
  Bytes want(total, kOld);
  std::copy(start.begin(), start.end(), want.begin());
  return want;
}

TEST_F(MediaTest, LoadpicFillsAtMostTheBufferAndCutsTheHeightToTheRowsItHolds) {
  struct Case {
    const char* name;
    Bytes file;
    int capacity;
    Bytes want_start;  // the buffer from byte 0; the rest keeps kOld
  };
  auto header_then = [](int w, int h, const Bytes& file, int from, int to) {
    Bytes out = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
    out.insert(out.end(), file.begin() + from, file.begin() + to);
    return out;
  };
  const Bytes cell = picture_file(7, 6, 42);
  const Bytes ten = picture_file(10, 10, 100);
  const Bytes short_cell = picture_file(7, 6, 20);
  const Bytes wide = picture_file(200, 1, 200);
  const Bytes huge = picture_file(255, 255, 65025);
  Bytes extra = cell;
  extra.insert(extra.end(), {9, 9, 9, 9});
  const std::vector<Case> cases = {
      {"a 7 x 6 cell fills its 44-byte slot exactly", cell, 44, cell},
      // 42 pixel bytes fit; the header says the 4 whole rows of 10 they hold.
      {"10 x 10 into 44", ten, 44, header_then(10, 4, ten, 2, 44)},
      {"short pixel data keeps the rest", short_cell, 44, short_cell},
      {"200 x 1 into 202", wide, 202, wide},
      // 3000 pixel bytes: 11 whole rows of 255.
      {"255 x 255 into 3002", huge, 3002, header_then(255, 11, huge, 2, 3002)},
      // Not one row of 255 fits into 44: height 0, nothing to draw.
      {"255 x 255 into 44", huge, 44, header_then(255, 0, huge, 2, 44)},
      {"width 0 reads no pixels", picture_file(0, 9, 30), 44, {0, 9}},
      {"height 0 reads no pixels", picture_file(9, 0, 30), 44, {9, 0}},
      {"extra bytes change nothing", extra, 60, cell},
      {"a header alone", {7, 6}, 44, {7, 6}},
  };
  for (const Case& c : cases) {
    const Bytes buffer = load_into(c.file, c.capacity);
    EXPECT_EQ(buffer, expect_buffer(c.want_start, buffer.size())) << c.name;
  }
}

TEST_F(MediaTest, LoadpicLeavesTheBufferAsItWasWithoutAFileOrAHeader) {
  const std::vector<std::pair<Bytes, int>> cases = {
      {{}, 44},         // empty file
      {{7}, 44},        // half a header
      {picture_file(7, 6, 42), 1},  // no room for a header
      {picture_file(7, 6, 42), 0},
      {picture_file(7, 6, 42), -5},
  };
  for (const auto& [file, capacity] : cases) {
    const Bytes buffer = load_into(file, capacity);
    EXPECT_EQ(buffer, Bytes(buffer.size(), kOld)) << file.size() << " bytes into " << capacity;
  }
  Bytes buffer(44, kOld);
  loadpic(buffer.data(), 44, "NOSUCH.PIC");
  EXPECT_EQ(buffer, Bytes(44, kOld));
}

TEST_F(MediaTest, SavepicWritesTheBlockOrTheFirstArraysizeBytes) {
  Bytes block = picture_file(7, 6, 42);
  savepic(block.data(), 44, "CELL.PIC");
  EXPECT_EQ(read_file("CELL.PIC"), block);
  Bytes back(44, 0);
  loadpic(back.data(), 44, "cell.pic");
  EXPECT_EQ(back, block);

  savepic(block.data(), 10, "CUT.PIC");
  EXPECT_EQ(read_file("CUT.PIC"), Bytes(block.begin(), block.begin() + 10));
  block.insert(block.end(), {5, 5, 5});  // bytes past the picture are not written
  savepic(block.data(), 100, "LONG.PIC");
  EXPECT_EQ(read_file("LONG.PIC").size(), 44u);

  // Below 2 only what the buffer holds; a file that cannot be made is skipped.
  savepic(block.data(), 1, "ONE.PIC");
  EXPECT_EQ(read_file("ONE.PIC"), Bytes{7});
  savepic(block.data(), -3, "NONE.PIC");
  EXPECT_TRUE(read_file("NONE.PIC").empty());
  savepic(block.data(), 44, "NODIR/CELL.PIC");
}

}  // namespace
}  // namespace zelbrock

/*
 * Checks the window scaler by drawing small synthetic screens into sentinel-filled buffers and
 * comparing pixels. Each test sets a view on a scaler before drawing, since the view decides where
 * and how large the screen appears. The draw helper passes the image, the rows to redraw and the
 * output, and hands back the spans of output rows the scaler reports. The cases cover whole-number
 * scales, fractional blending, partial redraws and scanlines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "front/window/scaler.hpp"

namespace {

using front::RowSpan;
using front::ScreenRows;
using front::ViewRect;
using pc::kScreenHeight;
using pc::kScreenWidth;
using Image = std::vector<std::uint32_t>;

// The sentinel's top byte is 0x12 while source pixels have 0xFF there, so an untouched output
// pixel can't pass for a drawn one.
constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kSentinel = 0x12345678;

// Gives every pixel its own colour, so a copy from the wrong place shows up: x = 1, y = 2 gives
// 0xFF020101.
Image pattern() {
  Image image(std::size_t(kScreenWidth) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      image[std::size_t(y) * kScreenWidth + x] = 0xFF000000u | std::uint32_t(x * 0x0101 + y * 0x10000);
  return image;
}

struct Output {
  int w, h;
  std::vector<std::uint32_t> pixels;
  Output(int width, int height)
      : w(width), h(height), pixels(std::size_t(width) * height, kSentinel) {}
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * w + x]; }
};

// Redraws all rows unless told otherwise; the output's width doubles as its row pitch, counted in
// pixels.
std::vector<RowSpan> draw(front::Scaler& scaler, const Image& image, Output& out,
                          ScreenRows rows = ScreenRows{}.set()) {
  return scaler.draw(image.data(), rows, out.pixels.data(), out.w);
}

TEST(WindowScaler, AWholeNumberScaleCopiesBlocks) {
  const Image image = pattern();
  Output out(640, 400);
  front::Scaler scaler;
  scaler.set_view({0, 0, 640, 400});
  EXPECT_EQ(draw(scaler, image, out), (std::vector<RowSpan>{{0, 400}}));
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(out.at(x, y), image[std::size_t(y / 2) * kScreenWidth + x / 2]) << x << "," << y;
}

TEST(WindowScaler, EachScreenPixelKeepsItsShareOfTheView) {
  // One white row and one white column on black: at 1000 x 750 each covers
  // 3.125 output pixels across and 3.75 down, blended only where it meets
  // black, and nothing outside the view is written.
  Image image(std::size_t(kScreenWidth) * kScreenHeight, kBlack);
  for (int x = 0; x < kScreenWidth; ++x) image[std::size_t(101) * kScreenWidth + x] = kWhite;
  for (int y = 0; y < kScreenHeight; ++y) image[std::size_t(y) * kScreenWidth + 33] = kWhite;
  Output out(1000, 1000);
  front::Scaler scaler;
  scaler.set_view({0, 125, 1000, 750});
  draw(scaler, image, out);

  auto blue = [](std::uint32_t p) { return double(p & 0xFF) / 255.0; };
  double row_share = 0, column_share = 0;
  int pure = 0, blended = 0;
  // Source row 101 spans output 125 + 101 * 3.75 = 503.75 to 507.5: rows 504 to 506 are pure, 503
  // holds a quarter and 507 a half. Column 500 is clear of the white column, which ends at 106.25.
  for (int y = 125; y < 875; ++y) {
    double b = blue(out.at(500, y));
    row_share += b;
    if (b == 1.0) ++pure;
    else if (b > 0) ++blended;
  }
  for (int x = 0; x < 1000; ++x) column_share += blue(out.at(x, 300));
  EXPECT_NEAR(row_share, 3.75, 0.02);
  EXPECT_NEAR(column_share, 3.125, 0.02);
  EXPECT_EQ(pure, 3);
  EXPECT_LE(blended, 2);
  for (int y : {0, 124, 875, 999}) EXPECT_EQ(out.at(500, y), kSentinel) << "bar row " << y;
}

TEST(WindowScaler, DrawingTheChangedRowsGivesWhatDrawingAllGives) {
  for (ViewRect view : {ViewRect{0, 0, 960, 720}, ViewRect{3, 5, 1013, 761}}) {
    Image before = pattern(), after = pattern();
    for (int y = 40; y <= 42; ++y)
      for (int x = 100; x < 200; ++x) after[std::size_t(y) * kScreenWidth + x] = kWhite;
    ScreenRows changed;
    for (int y = 40; y <= 42; ++y) changed.set(std::size_t(y));

    front::Scaler scaler;
    scaler.set_view(view);
    Output partial(1100, 800), whole(1100, 800);
    // Fills the buffer with the old picture first, so an output row the partial draw misses keeps
    // stale pixels and differs from the full draw.
    draw(scaler, before, partial);
    std::vector<RowSpan> spans = draw(scaler, after, partial, changed);
    draw(scaler, after, whole);
    EXPECT_EQ(partial.pixels, whole.pixels) << view.w << "x" << view.h;

    // The spans are the output rows that show rows 40 to 42, no more.
    ASSERT_EQ(spans.size(), 1u);
    // At 720 high the scale is 3.6, so the span should run from about 144 to 154.8; the tolerance
    // of one allows for shared edge rows.
    double scale = double(view.h) / kScreenHeight;
    EXPECT_NEAR(spans[0].first, view.y + 40 * scale, 1.0);
    EXPECT_NEAR(spans[0].first + spans[0].count, view.y + 43 * scale, 1.0);
  }
}

}  // namespace

namespace {

// Scanlines darken the output rows view.hpp names, to five eighths of each
// channel, and leave the others as the plain scale draws them; after a new
// view, the rows of that view.
TEST(WindowScaler, ScanlinesDarkenTheirRowsOnly) {
  // One flat colour hides any blending, and its channels divide by eight exactly: F0, A0, 40
  // become 96, 64, 28.
  const Image image(std::size_t(kScreenWidth) * kScreenHeight, 0xFFF0A040);
  front::Scaler scaler;
  scaler.set_scanlines(true);
  for (ViewRect view : {ViewRect{0, 0, 960, 600}, ViewRect{0, 0, 640, 400}}) {
    Output plain(view.w, view.h), lined(view.w, view.h);
    scaler.set_view(view);  // with the scanlines on
    draw(scaler, image, lined);
    scaler.set_scanlines(false);
    draw(scaler, image, plain);
    // Back on before the next pass, so that its set_view also runs with scanlines enabled.
    scaler.set_scanlines(true);
    for (int y = 0; y < view.h; ++y) {
      const bool dark = front::scanline_row(y, view.h);
      EXPECT_EQ(lined.at(view.w / 2, y), dark ? 0xFF966428u : plain.at(view.w / 2, y))
          << view.h << " row " << y;
    }
  }
}

}  // namespace

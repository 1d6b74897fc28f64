/*
 * Dims the picture in place, then draws the centred pause line over it at full brightness.
 */
#include "front/window/focus.hpp"

#include "front/window/font.hpp"
#include "front/window/scaler.hpp"
#include "pc/vga.hpp"

namespace front {

void FocusPause::draw(std::uint32_t* image) {
  constexpr std::uint32_t kBlack = 0xFF000000, kInk = 0xFFF0F0F0;
  constexpr std::uint32_t kDimmed = 160;  // of 256 towards black
  for (int i = 0; i < pc::kScreenBytes; ++i) image[i] = blend(image[i], kBlack, kDimmed);
  // 34 characters of 6 pixels make 204, so x is 58; y is 95.
  int x = (pc::kScreenWidth - text_width(kLine)) / 2;
  int y = (pc::kScreenHeight - kFontCellHeight) / 2;
  draw_text(image, x, y, kLine, kInk, kBlack);
}

}  // namespace front

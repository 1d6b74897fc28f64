// The window's icon is the installed desktop icon of its size, pixel for
// pixel: both are drawn from the cell pictures by zb_icons.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "front/window/icon.hpp"

namespace {

TEST(WindowIcon, IsTheInstalledIconOfItsSize) {
  const front::WindowIcon icon = front::window_icon();
  ASSERT_GE(icon.size, 32);
  const std::string size = std::to_string(icon.size);
  const std::string path = std::string(ZELBROCK_ICON_DIR) + "/" + size + "x" + size + "/apps/" +
                           ZELBROCK_APP_ID + ".png";
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << path;
  png.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian host
  ASSERT_EQ(png.width, png_uint_32(icon.size));
  ASSERT_EQ(png.height, png_uint_32(icon.size));
  std::vector<std::uint32_t> installed(std::size_t(icon.size) * icon.size);
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, installed.data(), 0, nullptr)) << png.message;
  EXPECT_EQ(installed, std::vector<std::uint32_t>(icon.argb, icon.argb + installed.size()));
}

}  // namespace

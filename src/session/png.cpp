/*
 * Encodes colour numbers and a DAC table as a PNG. The stream version does the work; the path
 * version opens and closes a file around it, and write_screen_png feeds that one from video
 * memory.
 */
#include "session/png.hpp"

#include <png.h>

#include <cstdio>
#include <vector>

#include "pc/machine.hpp"

namespace session {

bool write_png(std::FILE* out, const std::uint8_t* pixels, int width, int height,
               const pc::DacTable& dac) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure further down also ends in
  // this branch, which frees both structs.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {pc::dac_to_8bit(dac[i].red), pc::dac_to_8bit(dac[i].green),
                  pc::dac_to_8bit(dac[i].blue)};
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + std::size_t(y) * width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Flushing brings out a write error, such as a full disk, while it can still be returned.
  return std::fflush(out) == 0 && !std::ferror(out);
}

bool write_png(const std::string& path, const std::uint8_t* pixels, int width, int height,
               const pc::DacTable& dac) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = write_png(out, pixels, width, height, dac);
  // The close comes first in the test, so that it happens even after a failed write; a partial
  // file is then removed.
  if (std::fclose(out) == 0 && written) return true;
  std::remove(path.c_str());
  return false;
}

bool write_screen_png(const std::string& path) {
  return write_png(path, pc::video_memory, pc::kScreenWidth, pc::kScreenHeight,
                   pc::machine().vga.dac());
}

}  // namespace session

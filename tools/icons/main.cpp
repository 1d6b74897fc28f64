// zb_icons GAMEDIR OUTDIR NAME
// zb_icons --window-icon GAMEDIR FILE
// zb_icons --page-icon GAMEDIR SIZE FILE
//
// Draws the desktop icons of the game from its own cell pictures: a falling
// piece over a stack, four cells by four, each cell picture (7 x 6 pixels,
// which a 4:3 screen shows nearly square) scaled to a square of a quarter of
// the icon. Writes OUTDIR/SIZExSIZE/apps/NAME.png, RGBA with the empty cells
// transparent, for each size the desktop themes ask for. With --window-icon
// it writes the same picture at kWindowIconSize as C++ source instead
// (kIconSize, kIconPixels: 0xAARRGGBB, rows top down), which the window front
// is built with (src/front/window/icon.hpp). With --page-icon it writes the
// picture at SIZE (16 to 1024) as one PNG file, for the page's favicon and
// its web app icons (web/). Run by the build (tools/icons.cmake,
// src/front/window/CMakeLists.txt) once the cell pictures are built.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/picture_file.hpp"
#include "pc/machine.hpp"
#include "pc/vga.hpp"
#include "session/headless.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;
constexpr int kGrid = 4;
constexpr int kCellSize = 44;  // a 7 x 6 cell picture and its two size bytes

// Piece types (the cell picture CHUNKn.PIC), 0 for an empty cell: a T piece
// falling towards a stack with a gap it fits.
constexpr int kCells[kGrid][kGrid] = {
    {0, 6, 6, 6},
    {0, 0, 6, 0},
    {3, 0, 0, 4},
    {3, 3, 1, 4},
};

struct Rgba {
  png_byte r, g, b, a;
};

// The cell pictures by piece type, as the game loads them.
using CellPictures = unsigned char[9][kCellSize];

bool load_cells(const fs::path& game_dir, CellPictures& cells) {
  for (int type = 1; type <= 8; ++type) {
    const fs::path file = game_dir / ("CHUNK" + std::to_string(type) + ".PIC");
    if (!fs::is_regular_file(file)) {
      std::fprintf(stderr, "zb_icons: no cell picture %s\n", file.c_str());
      return false;
    }
    zelbrock::loadpic(cells[type], kCellSize, file.c_str());
    const int w = cells[type][0], h = cells[type][1];
    if (w == 0 || h == 0 || 2 + w * h > kCellSize) {
      std::fprintf(stderr, "zb_icons: %s is not a cell picture\n", file.c_str());
      return false;
    }
  }
  return true;
}

// The icon, `size` x `size`, in the default colours.
std::vector<Rgba> draw_icon(const CellPictures& cells, int size) {
  const pc::DacTable& dac = pc::default_dac_table();
  const int cell = size / kGrid;
  std::vector<Rgba> pixels(std::size_t(size) * size, Rgba{0, 0, 0, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int type = kCells[y / cell][x / cell];
      if (type == 0) continue;
      const unsigned char* pic = cells[type];
      const int w = pic[0], h = pic[1];
      // The centre of each icon pixel, sampled in the cell picture.
      const int sx = ((x % cell) * 2 + 1) * w / (cell * 2);
      const int sy = ((y % cell) * 2 + 1) * h / (cell * 2);
      const pc::DacEntry& c = dac[pic[2 + sy * w + sx]];
      pixels[std::size_t(y) * size + x] = {pc::dac_to_8bit(c.red), pc::dac_to_8bit(c.green),
                                           pc::dac_to_8bit(c.blue), 255};
    }
  }
  return pixels;
}

bool write_rgba_png(const std::string& path, const std::vector<Rgba>& pixels, int size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[std::size_t(y) * size]));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

bool write_pixels_source(const std::string& path, const std::vector<Rgba>& pixels, int size) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  std::fprintf(out,
               "// The window's icon, drawn by zb_icons from the cell pictures.\n"
               "constexpr int kIconSize = %d;\n"
               "constexpr std::uint32_t kIconPixels[%d] = {\n",
               size, size * size);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgba& p = pixels[i];
    std::fprintf(out, "0x%02X%02X%02X%02X,%c", p.a, p.r, p.g, p.b, i % 8 == 7 ? '\n' : ' ');
  }
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool window_icon = argc == 4 && std::strcmp(argv[1], "--window-icon") == 0;
  const bool page_icon = argc == 5 && std::strcmp(argv[1], "--page-icon") == 0;
  int page_icon_size = 0;
  if (page_icon) {
    char* end = nullptr;
    const long size = std::strtol(argv[3], &end, 10);
    if (*end == '\0' && size >= 16 && size <= 1024) page_icon_size = int(size);
  }
  if ((argc != 4 || std::strcmp(argv[1], "--page-icon") == 0) && !page_icon_size) {
    std::fprintf(stderr, "usage: zb_icons GAMEDIR OUTDIR NAME\n"
                         "       zb_icons --window-icon GAMEDIR FILE\n"
                         "       zb_icons --page-icon GAMEDIR SIZE FILE   (SIZE 16 to 1024)\n");
    return 2;
  }
  const fs::path game_dir = argv[window_icon || page_icon ? 2 : 1];

  // The cell pictures as the game loads them.
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  CellPictures cells = {};
  if (!load_cells(game_dir, cells)) return 1;

  if (page_icon) {
    const std::string path = argv[4];
    if (write_rgba_png(path, draw_icon(cells, page_icon_size), page_icon_size)) return 0;
    std::fprintf(stderr, "zb_icons: cannot write %s\n", path.c_str());
    return 1;
  }
  if (window_icon) {
    const std::string path = argv[3];
    if (write_pixels_source(path, draw_icon(cells, kWindowIconSize), kWindowIconSize)) return 0;
    std::fprintf(stderr, "zb_icons: cannot write %s\n", path.c_str());
    return 1;
  }

  const fs::path out_dir = argv[2];
  const std::string name = argv[3];
  int failures = 0;
  for (int size : kSizes) {
    const fs::path dir = out_dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    fs::create_directories(dir, error);
    const fs::path path = dir / (name + ".png");
    if (!write_rgba_png(path.string(), draw_icon(cells, size), size)) {
      std::fprintf(stderr, "zb_icons: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

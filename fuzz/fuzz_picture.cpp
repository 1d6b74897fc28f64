// Fuzz target: a picture file of any content is loaded with loadpic() into
// a buffer of a capacity the program uses, then drawn with put() and tiled
// with erase(), as the program draws cells, pointers and backgrounds; then
// the first half of the same file is loaded over it and put again (a header
// with the old pixels behind it). The buffer is a heap block of
// exactly its capacity, so a read past it is caught.
//
// Input: byte 0 picks the capacity (cell pictures 44, backgrounds 3002,
// the pointer 122); byte 1 the draw mode (0..7, -1) and the place of put()
// (on, across and far off the edges) and one of four erase() rectangles;
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"
#include "graphics/picture.hpp"
#include "media/picture_file.hpp"

namespace {

constexpr const char* kPictureFile = "FUZZ.PIC";
constexpr int16_t kCapacities[] = {44, 3002, 122};

struct Place {
  int16_t x, y;
};
constexpr Place kPlaces[] = {
    {0, 0}, {124, 49}, {-5, -3}, {315, 195}, {-300, 10}, {10, -300}, {319, 199}, {-32768, 32767},
};
constexpr int16_t kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};

// erase(x1, y1, x2, y2, xoffset, yoffset): the whole screen as the program
// tiles it, a rectangle across a corner, one given in reverse order with
// offsets, and the whole screen at the farthest offsets.
struct Tiling {
  int16_t x1, y1, x2, y2, xoffset, yoffset;
};
constexpr Tiling kTilings[] = {
    {0, 0, 319, 199, 0, 0},
    {-20, 195, 5, 250, 0, 0},
    {300, 180, 100, 20, 7, 3},
    {0, 0, 319, 199, -32768, 32767},
};

constexpr int kPlaceCount = sizeof kPlaces / sizeof kPlaces[0];
constexpr int kModeCount = sizeof kModes / sizeof kModes[0];
constexpr int kTilingCount = sizeof kTilings / sizeof kTilings[0];

void tile(const Tiling& t, unsigned char* image) {
  zelbrock::erase(t.x1, t.y1, t.x2, t.y2, t.xoffset, t.yoffset, image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int16_t capacity = kCapacities[data[0] % 3];
  const int16_t mode = kModes[data[1] % kModeCount];
  const Place place = kPlaces[data[1] / kModeCount % kPlaceCount];
  const Tiling& tiling = kTilings[data[1] / (kModeCount * kPlaceCount) % kTilingCount];
  zb_fuzz::power_on_in_mode19();
  zb_fuzz::write_file(kPictureFile, data + 2, size - 2);

  // As the program's buffers start: all zero, a 0 x 0 picture.
  std::vector<unsigned char> image(static_cast<std::size_t>(capacity), 0);
  zelbrock::loadpic(image.data(), capacity, kPictureFile);
  zelbrock::put(place.x, place.y, image.data(), mode);
  tile(tiling, image.data());

  zb_fuzz::write_file(kPictureFile, data + 2, (size - 2) / 2);
  zelbrock::loadpic(image.data(), capacity, kPictureFile);
  zelbrock::put(-1, -1, image.data(), 0);
  zb_fuzz::end_input();
  return 0;
}

// Fuzz target: a picture file of any content is loaded with loadpic() into
// a buffer of each capacity the program uses (the first input byte picks
// it: cell pictures 44, backgrounds 3002, the pointer 122), then drawn with
// put() in every draw mode at places on and off the screen and tiled with
// erase(), as the program draws cells, pointers and backgrounds. The
// buffer is a heap block of exactly its capacity, so a read past it is
// caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int16_t capacity = kCapacities[data[0] % 3];
  zb_fuzz::power_on_in_mode19();
  zb_fuzz::write_file(kPictureFile, data + 1, size - 1);

  // As the program's buffers start: all zero, a 0 x 0 picture.
  std::vector<unsigned char> image(static_cast<std::size_t>(capacity), 0);
  zelbrock::loadpic(image.data(), capacity, kPictureFile);

  for (const Place& p : kPlaces)
    for (int16_t mode : kModes) zelbrock::put(p.x, p.y, image.data(), mode);
  zelbrock::erase(0, 0, 319, 199, 0, 0, image.data());
  zelbrock::erase(-20, 195, 5, 250, 0, 0, image.data());
  zelbrock::erase(300, 180, 100, 20, 7, 3, image.data());
  zelbrock::erase(0, 0, 319, 199, -7, -3, image.data());
  zelbrock::erase(0, 0, 319, 199, -32768, 32767, image.data());

  // The first half of the same file over what is loaded: a header with the
  // old pixels behind it.
  zb_fuzz::write_file(kPictureFile, data + 1, (size - 1) / 2);
  zelbrock::loadpic(image.data(), capacity, kPictureFile);
  zelbrock::put(-1, -1, image.data(), 0);
  zelbrock::erase(0, 0, 319, 199, 0, 0, image.data());
  return 0;
}

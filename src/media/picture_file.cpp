#include "media/picture_file.hpp"

#include "machine/runtime.hpp"

namespace zelbrock {

void loadpic(unsigned char* image, int16_t arraysize, const char* filename) {
  if (arraysize < 2) return;
  FILE* fin = fopen(filename, "rb");
  if (fin == nullptr) return;  // the buffer keeps what it held

  const int width = fgetc(fin);
  const int height = fgetc(fin);
  if (height == EOF) {  // not even a header: the buffer stays as it was
    fclose(fin);
    return;
  }
  image[0] = static_cast<unsigned char>(width);
  image[1] = static_cast<unsigned char>(height);

  // 2 + 255 * 255 = 65027 at most: no overflow in 32 bits.
  int32_t size = 2 + int32_t(width) * height;
  if (size > arraysize) {
    size = arraysize;
    // Only the whole rows that the buffer holds are described, so that the
    // drawing operations, which trust the header, stay inside the buffer.
    // (width is not 0 here: a picture without pixels always fits.)
    image[1] = static_cast<unsigned char>((arraysize - 2) / width);
  }
  fread(image + 2, 1, static_cast<std::size_t>(size - 2), fin);
  fclose(fin);
}

void savepic(const unsigned char* image, int16_t arraysize, const char* filename) {
  FILE* fout = fopen(filename, "wb");
  if (fout == nullptr) return;
  // Below 2 the header may not be in the buffer: only the bytes it holds.
  int32_t n = arraysize < 2 ? 0 : 2 + int32_t(image[0]) * image[1];
  if (arraysize < n || arraysize < 2) n = arraysize < 0 ? 0 : arraysize;
  fwrite(image, 1, static_cast<std::size_t>(n), fout);
  fclose(fout);
}

}  // namespace zelbrock

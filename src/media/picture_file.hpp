// Picture files: one picture block (byte 0 the width, byte 1 the height,
// then width * height colour bytes row by row) with nothing before or after
// it, read into and written from a caller's buffer of fixed size. The file
// is opened, used and closed within the one call; nothing is reported.
#pragma once

#include <cstdint>

namespace zelbrock {

// Reads a picture file into `image`, which holds `arraysize` bytes (header
// included); at most that many bytes are ever written, and the file is read
// no further than the picture or the buffer reach.
//  - When the file ends inside the pixels, the pixels read are stored and
//    the rest of the buffer keeps what it held.
//  - A picture larger than the buffer fills the buffer (header and the first
//    arraysize - 2 pixels), and its height is cut to the whole rows that fit
//    (0 when not even one row does), so that no drawing reads past the
//    buffer.
//  - A file that cannot be opened or holds fewer than the two header bytes,
//    or an arraysize below 2, leaves the buffer as it was.
// Called by main() at start for the cell and background pictures and by the
// menu screen and the option list for "POINTER.PIC".
void loadpic(unsigned char* image, int16_t arraysize, const char* filename);
inline void loadpic(char* image, int16_t arraysize, const char* filename) {
  loadpic(reinterpret_cast<unsigned char*>(image), arraysize, filename);
}
inline void loadpic(unsigned char* image, int16_t arraysize, const unsigned char* filename) {
  loadpic(image, arraysize, reinterpret_cast<const char*>(filename));
}

// Writes the picture block `image` to a file: its 2 + width * height bytes,
// or only the first `arraysize` of them when that is smaller (then the file
// holds fewer pixels than its header says; below 2 the header is not even
// looked at). Nothing happens when the file cannot be created. No caller in
// the game; the asset builder makes the game's pictures with it.
void savepic(const unsigned char* image, int16_t arraysize, const char* filename);
inline void savepic(const char* image, int16_t arraysize, const char* filename) {
  savepic(reinterpret_cast<const unsigned char*>(image), arraysize, filename);
}
inline void savepic(const unsigned char* image, int16_t arraysize, const unsigned char* filename) {
  savepic(image, arraysize, reinterpret_cast<const char*>(filename));
}

}  // namespace zelbrock

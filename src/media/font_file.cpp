#include "media/font.hpp"

#include <cstdint>

#include "media/glyph.hpp"

namespace zelbrock {
namespace {

// Writer: the pending bits in stream order and how many there are (0..8).
unsigned char bit[8];
unsigned char numbits = 0;
// Reader: the byte being read, with the bits already delivered taken out,
// and how many of its bits are still to come (0..8).
unsigned char byte = 0;
unsigned char bitsleft = 0;

// Bytes of one glyph block: the two size bytes and one byte per pixel. The
// product of the unsigned sizes is at most 65025, so 16 bits hold it.
uint16_t glyph_block_size(unsigned char width, unsigned char height) {
  return static_cast<uint16_t>(width * height + kGlyphHeader);
}

}  // namespace

char load_font(const char* name) {
  FILE* fin = fopen(name, "rb");
  // Without the file the old font stays current, so the text keeps being
  // drawn with it.
  if (fin == nullptr) return 0;

  // A file too short for its two size bytes is no font: as for a missing
  // file, the old font stays, sizes and all.
  const int width = fgetc(fin);
  const int height = fgetc(fin);
  if (width == EOF || height == EOF) {
    fclose(fin);
    return 0;
  }

  char bad = 0;
  // The sizes change before the old glyphs go, and stay even if the
  // allocation below fails.
  xfontsize = static_cast<unsigned char>(width);
  yfontsize = static_cast<unsigned char>(height);
  if (font != nullptr) unload_font();

  const uint16_t size = glyph_block_size(xfontsize, yfontsize);
  font = static_cast<unsigned char**>(malloc(kGlyphs * sizeof(unsigned char*)));
  if (font == nullptr) {
    bad = 1;
  } else {
    for (int c = 0; c < kGlyphs; ++c) {
      font[c] = static_cast<unsigned char*>(malloc(size));
      if (font[c] == nullptr) bad = 1;
    }
    if (bad) {
      for (int c = 0; c < kGlyphs; ++c) free(font[c]);
      free(font);
      font = nullptr;
    }
  }

  if (!bad) {
    for (int c = 0; c < kGlyphs; ++c) {
      unsigned char* glyph = font[c];
      glyph[0] = xfontsize;
      glyph[1] = yfontsize;
      // A bit past the end of the file reads as -1, stored as 255: set.
      for (uint16_t i = kGlyphHeader; i < size; ++i)
        glyph[i] = static_cast<unsigned char>(readbit(fin));
    }
  }
  fclose(fin);
  return bad ? 0 : 1;
}

void unload_font() {
  if (font == nullptr) return;
  for (int c = 0; c < kGlyphs; ++c)
    if (font[c] != nullptr) free(font[c]);
  free(font);
  font = nullptr;
}

void save_font(const char* name) {
  if (font == nullptr) return;
  FILE* fout = fopen(name, "wb");
  if (fout == nullptr) return;
  fputc(xfontsize, fout);
  fputc(yfontsize, fout);
  const uint16_t size = glyph_block_size(xfontsize, yfontsize);
  for (int c = 0; c < kGlyphs; ++c)
    for (uint16_t i = kGlyphHeader; i < size; ++i) writebit(fout, font[c][i] != 0 ? 1 : 0);
  // The flush always completes a byte: on a byte boundary it is one more 0.
  writebit(fout, -1);
  fclose(fout);
}

char readbit(FILE* fin) {
  if (feof(fin) && bitsleft == 0) return -1;
  if (bitsleft == 0) {
    // The read that finds the end gives EOF, whose low byte is eight set bits.
    byte = static_cast<unsigned char>(fgetc(fin));
    bitsleft = 8;
  }
  --bitsleft;
  const unsigned char power = static_cast<unsigned char>(1u << bitsleft);
  if (byte >= power) {
    byte = static_cast<unsigned char>(byte - power);
    return 1;
  }
  return 0;
}

void writebit(FILE* fout, char bitval) {
  if (bitval == -1) {
    while (numbits < 8) bit[numbits++] = 0;
  } else {
    bit[numbits++] = bitval != 0 ? 1 : 0;
  }
  if (numbits == 8) {
    unsigned char out = 0;
    for (int i = 0; i < 8; ++i) out = static_cast<unsigned char>((out << 1) | bit[i]);
    fputc(out, fout);
    numbits = 0;
  }
}

}  // namespace zelbrock

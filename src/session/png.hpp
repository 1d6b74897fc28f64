// Paletted PNG files of the screen (libpng): screenshots and snapshots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/vga.hpp"

namespace session {

// Writes `width` x `height` colour numbers as an 8-bit paletted PNG with the
// DAC's colours; false when the file cannot be written.
bool write_png(const std::string& path, const std::uint8_t* pixels, int width, int height,
               const pc::DacTable& dac);
// The same into an open stream, which stays open; false when a write failed.
bool write_png(std::FILE* out, const std::uint8_t* pixels, int width, int height,
               const pc::DacTable& dac);

// The mode-19 screen as it stands, as a PNG.
bool write_screen_png(const std::string& path);

}  // namespace session

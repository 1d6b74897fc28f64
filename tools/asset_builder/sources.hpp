// The editable sources of the data files, parsed: font sheets (ASCII-art
// glyphs in bands) and picture art (text art with a colour key). The formats
// are described in docs/assets.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace assets {

struct SourceError {
  int line;  // 0 when it concerns the whole file
  std::string message;
};

struct FontSheet {
  int width = 0;
  int height = 0;
  // One entry per character code: width * height bytes, 1 set, 0 clear.
  // Codes that the sheet does not draw are all clear.
  std::array<std::vector<std::uint8_t>, 256> glyphs;
  std::array<bool, 256> drawn{};
};

struct PictureArt {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour numbers, row by row
};

// Parses a font sheet; every printable character 32..126 must be drawn.
std::variant<FontSheet, SourceError> parse_font_sheet(const std::string& text);

// Parses a picture's text art with its colour key.
std::variant<PictureArt, SourceError> parse_picture_art(const std::string& text);

}  // namespace assets

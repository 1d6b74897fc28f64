#include "asset_builder/sources.hpp"

#include <map>
#include <sstream>

namespace assets {

namespace {

// Splits at runs of white space, so extra spaces between words never make empty ones.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Dropping '\r' as well lets files with CRLF line ends parse like the others.
std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

bool is_comment_or_blank(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line.compare(first, 2, "//") == 0;
}

// A number 0..limit, or -1.
int parse_number(const std::string& word, int limit) {
  // Six digits at most keep the value within 999999, so the sum below cannot overflow an int.
  if (word.empty() || word.size() > 6) return -1;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= limit ? value : -1;
}

// A character of a band header: the character itself, `sp` for the space,
// or `\N` for code N.
int parse_character(const std::string& word) {
  // Tested first, so a lone backslash or colon stands for itself, and `7` is the digit (code 55)
  // while `\7` is code 7. The cast keeps codes above 127 from turning negative and looking like
  // the failure value -1.
  if (word.size() == 1) return static_cast<unsigned char>(word[0]);
  if (word == "sp") return ' ';
  if (word.size() > 1 && word[0] == '\\') return parse_number(word.substr(1), 255);
  return -1;
}

// Keeps blank lines, so that an index plus one is the line number an error reports.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(trim_right(line));
  return lines;
}

}  // namespace

std::variant<FontSheet, SourceError> parse_font_sheet(const std::string& text) {
  FontSheet sheet;
  const std::vector<std::string> lines = lines_of(text);
  std::size_t i = 0;
  auto error = [&](std::size_t at, const std::string& message) {
    return SourceError{static_cast<int>(at + 1), message};
  };

  for (; i < lines.size(); ++i) {
    if (is_comment_or_blank(lines[i])) continue;
    const auto words = split_words(lines[i]);
    if (words.size() != 3 || words[0] != "size") return error(i, "expected `size WIDTH HEIGHT`");
    sheet.width = parse_number(words[1], 255);
    sheet.height = parse_number(words[2], 255);
    // Also catches the -1 of a word that is no number or is above 255.
    if (sheet.width < 1 || sheet.height < 1) return error(i, "glyph sizes must be 1..255");
    // The break skips the loop's own increment, so the index is moved past the `size` line here.
    ++i;
    break;
  }
  if (sheet.width == 0) return SourceError{0, "no `size` line"};
  // Codes that no band draws get a full-sized clear glyph too, so each of the 256 can be copied
  // without a special case.
  for (auto& g : sheet.glyphs) g.assign(static_cast<std::size_t>(sheet.width * sheet.height), 0);

  while (i < lines.size()) {
    if (is_comment_or_blank(lines[i])) {
      ++i;
      continue;
    }
    const std::size_t header_line = i;
    const std::string& header = lines[i];
    const auto colon = header.find_first_not_of(" \t");
    if (header[colon] != ':') return error(i, "expected a band header starting with `:`");
    std::vector<int> codes;
    for (const std::string& w : split_words(header.substr(colon + 1))) {
      const int code = parse_character(w);
      if (code < 0) return error(i, "bad character `" + w + "` (use one character, sp or \\N)");
      if (sheet.drawn[code]) return error(i, "character `" + w + "` drawn twice");
      // Marked while the header is read, so a character repeated within one header is refused like
      // one repeated in a later band.
      sheet.drawn[code] = true;
      codes.push_back(code);
    }
    if (codes.empty()) return error(i, "empty band header");
    ++i;
    // Both counters advance per glyph row; comments and blank lines inside a band move only the
    // line index.
    for (int row = 0; row < sheet.height; ++row, ++i) {
      while (i < lines.size() && is_comment_or_blank(lines[i])) ++i;
      // Reported at the band's header, as there is no line left to point to.
      if (i == lines.size())
        return error(header_line, "band ends before its " + std::to_string(sheet.height) + " rows");
      const auto cells = split_words(lines[i]);
      if (cells.size() != codes.size())
        return error(i, "row has " + std::to_string(cells.size()) + " glyphs, the header " +
                            std::to_string(codes.size()));
      for (std::size_t g = 0; g < cells.size(); ++g) {
        // Checked before the loop below, which indexes the cell up to the sheet's width.
        if (cells[g].size() != static_cast<std::size_t>(sheet.width))
          return error(i, "glyph row `" + cells[g] + "` is not " + std::to_string(sheet.width) +
                              " wide");
        for (int x = 0; x < sheet.width; ++x) {
          const char c = cells[g][x];
          if (c != '#' && c != '.') return error(i, "glyph pixels are `#` (set) or `.` (clear)");
          // Pixels lie row by row: at width 6, row 2 and x 3 go to 2 * 6 + 3 = 15.
          sheet.glyphs[codes[g]][row * sheet.width + x] = c == '#' ? 1 : 0;
        }
      }
    }
  }

  std::string missing;
  // Only codes 32 to 126 are required; others may stay undrawn.
  for (int c = 32; c <= 126; ++c)
    if (!sheet.drawn[c]) missing += static_cast<char>(c);
  if (!missing.empty()) return SourceError{0, "printable characters not drawn: \"" + missing + "\""};
  return sheet;
}

std::variant<PictureArt, SourceError> parse_picture_art(const std::string& text) {
  PictureArt art;
  std::map<char, int> key;
  // -1 means not stated, which leaves the matching check at the end out.
  int want_width = -1, want_height = -1, max_pixels = -1;
  const std::vector<std::string> lines = lines_of(text);
  auto error = [](std::size_t at, const std::string& message) {
    return SourceError{static_cast<int>(at + 1), message};
  };

  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    if (is_comment_or_blank(lines[i])) continue;
    const auto words = split_words(lines[i]);
    if (words[0] == "art" && words.size() == 1) {
      ++i;
      break;
    }
    // Words after the colour number are ignored, so `key # 12 wall` gives '#' the colour 12. A
    // space cannot be a key, since the line is split at spaces.
    if (words[0] == "key" && words.size() >= 3) {
      if (words[1].size() != 1) return error(i, "a key is one character");
      const int colour = parse_number(words[2], 255);
      if (colour < 0) return error(i, "colour numbers are 0..255");
      if (!key.emplace(words[1][0], colour).second) return error(i, "key given twice");
    } else if (words[0] == "size" && words.size() == 3) {
      want_width = parse_number(words[1], 255);
      want_height = parse_number(words[2], 255);
      if (want_width < 0 || want_height < 0) return error(i, "sizes are 0..255");
    } else if (words[0] == "max-pixels" && words.size() == 2) {
      // 65025 is 255 * 255, the largest picture allowed.
      max_pixels = parse_number(words[1], 65025);
      if (max_pixels < 0) return error(i, "bad pixel count");
    } else {
      return error(i, "expected `key C N`, `size W H`, `max-pixels N` or `art`");
    }
  }

  // After `art`, only empty lines are skipped: one starting with `//` is read as pixels. The first
  // row sets the width that the others must match.
  for (; i < lines.size(); ++i) {
    const std::string& row = lines[i];
    if (row.empty()) continue;
    if (art.height == 0) art.width = static_cast<int>(row.size());
    if (static_cast<int>(row.size()) != art.width)
      return error(i, "rows differ in width (" + std::to_string(row.size()) + " here, " +
                          std::to_string(art.width) + " above)");
    for (char c : row) {
      const auto found = key.find(c);
      if (found == key.end()) return error(i, std::string("`") + c + "` is not in the key");
      art.pixels.push_back(static_cast<std::uint8_t>(found->second));
    }
    ++art.height;
  }

  if (art.width > 255 || art.height > 255)
    return SourceError{0, "a picture is at most 255 x 255 pixels"};
  // Testing the width is enough, as a `size` line sets both numbers together.
  if (want_width >= 0 && (art.width != want_width || art.height != want_height))
    return SourceError{0, "the art is " + std::to_string(art.width) + " x " +
                              std::to_string(art.height) + ", not the stated " +
                              std::to_string(want_width) + " x " + std::to_string(want_height)};
  if (max_pixels >= 0 && art.width * art.height > max_pixels)
    return SourceError{0, "the art has " + std::to_string(art.width * art.height) +
                              " pixels, more than " + std::to_string(max_pixels)};
  return art;
}

}  // namespace assets

/*
 * Breaks a message into lines of printable ASCII and paints them over a darkened band until a
 * deadline. show stores the lines and the deadline, run_out empties the lines once it has passed,
 * and draw paints them. An empty list of lines is what marks that no notice is up.
 */
#include "front/window/notice.hpp"

#include <algorithm>

#include "front/window/scaler.hpp"
#include "pc/vga.hpp"

namespace front {

namespace {

constexpr char kBox = '\x7F';  // no glyph: drawn as the hollow box
constexpr int kMargin = 2;     // pixels above and below the lines

// One character for each character of UTF-8 `text`: printable ASCII as it
// is, anything else as the box.
std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i++]);
    // The two bytes of an e-acute, C3 A9, become one box, so a string's size is also its width in
    // characters.
    if (byte >= 0x80)
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    out += byte >= 32 && byte < 127 ? char(byte) : kBox;
  }
  return out;
}

}  // namespace

std::vector<std::string> notice_lines(std::string_view utf8, std::size_t columns,
                                      std::size_t max_lines) {
  std::vector<std::string> lines;
  // Both subtractions at the end rely on this: max_lines - 1 and columns - 3 would wrap below
  // zero.
  if (columns < 4 || max_lines == 0) return lines;
  const std::string text = printable(utf8);
  // A blank text gives npos, which is past the size, so the loop does not run.
  std::size_t at = text.find_first_not_of(' ');
  while (at < text.size()) {
    std::size_t length = std::min(columns, text.size() - at);
    if (at + length < text.size()) {
      // With 10 columns, "saved to /home/x" breaks after the slash at index 9, into "saved to /"
      // and "home/x".
      std::size_t cut = text.find_last_of(" /", at + length - 1);
      if (cut != std::string::npos && cut > at) length = cut + 1 - at;
    }
    std::string line = text.substr(at, length);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    // A line never starts with a space.
    at = text.find_first_not_of(' ', at + length);
  }
  if (lines.size() > max_lines) {
    lines.resize(max_lines - 1);
    // More than one line means the text is longer than `columns`, so the start of the tail cannot
    // wrap. At 52 columns the tail is 49 characters.
    lines.push_back("..." + text.substr(text.size() - (columns - 3)));
  }
  return lines;
}

void WindowNotice::show(std::string_view text, Kind kind, std::uint64_t real_ns) {
  lines_ = notice_lines(text, kColumns, kMaxLines);
  kind_ = kind;
  until_ns_ = real_ns + (kind == Kind::kWarning ? kWarningNs : kInfoNs);
}

bool WindowNotice::run_out(std::uint64_t real_ns) {
  // Emptying the lines is what makes the answer true only once for each notice.
  if (lines_.empty() || real_ns < until_ns_) return false;
  lines_.clear();
  return true;
}

int WindowNotice::first_row() const {
  return pc::kScreenHeight - int(lines_.size()) * kFontCellHeight - 2 * kMargin;
}

void WindowNotice::draw(std::uint32_t* image) const {
  if (lines_.empty()) return;
  // A weight of 192 leaves a quarter of the light: a channel at 200 drops to 50.
  constexpr std::uint32_t kBlack = 0xFF000000, kDarkened = 192;  // of 256 towards black
  constexpr std::uint32_t kInfoInk = 0xFFF0F0F0, kWarningInk = 0xFFFFD850;
  const int top = first_row();
  for (int i = top * pc::kScreenWidth; i < pc::kScreenBytes; ++i)
    image[i] = blend(image[i], kBlack, kDarkened);
  std::size_t widest = 0;
  for (const std::string& line : lines_) widest = std::max(widest, line.size());
  // The widest line is centred and the others share its left edge.
  const int x = (pc::kScreenWidth - int(widest) * kFontCellWidth) / 2;
  int y = top + kMargin;
  for (const std::string& line : lines_) {
    draw_text(image, x, y, line, kind_ == Kind::kWarning ? kWarningInk : kInfoInk, kBlack);
    y += kFontCellHeight;
  }
}

}  // namespace front

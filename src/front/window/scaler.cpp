#include "front/window/scaler.hpp"

#include <algorithm>
#include <cstring>

namespace front {

namespace {
// Each screen pixel K times across.
template <int K>
void repeat_across(const std::uint32_t* in, std::uint32_t* out) {
  for (int x = 0; x < pc::kScreenWidth; ++x)
    for (int k = 0; k < K; ++k) out[x * K + k] = in[x];
}

// The byte-wise blend of two rows, `share` (0..256) of the way from `a` to
// `b`: written on bytes so that the vectoriser works in 16-bit lanes.
void blend_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out,
                std::size_t pixels, std::uint32_t share) {
  const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
  const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
  auto* po = reinterpret_cast<std::uint8_t*>(out);
  const std::uint16_t wb = std::uint16_t(share), wa = std::uint16_t(256 - share);
  for (std::size_t i = 0; i < pixels * 4; ++i)
    po[i] = std::uint8_t((std::uint16_t(pa[i] * wa) + std::uint16_t(pb[i] * wb)) >> 8);
}

// A scanline: the row at five eighths of its light, each channel on its own.
void darken(std::uint32_t* row, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i)
    row[i] = (((row[i] >> 1) & 0x007F7F7F) + ((row[i] >> 3) & 0x001F1F1F)) | 0xFF000000;
}
}  // namespace

std::vector<Scaler::Tap> Scaler::taps(int outputs, int sources) {
  std::vector<Tap> t(std::size_t(std::max(outputs, 0)));
  for (int i = 0; i < outputs; ++i) {
    if (outputs < sources) {  // smaller than 1x: the nearest screen pixel
      t[i].source = int((2 * std::int64_t(i) + 1) * sources / (2 * std::int64_t(outputs)));
      continue;
    }
    // Output pixel i covers [i, i + 1) x sources / outputs of the screen; in
    // units of 1 / outputs that is [i x sources, (i + 1) x sources).
    std::int64_t start = std::int64_t(i) * sources, end = start + sources;
    int first = int(start / outputs);
    std::int64_t boundary = std::int64_t(first + 1) * outputs;
    t[i].source = first;
    if (end > boundary) t[i].next_share = std::uint32_t(((end - boundary) * 256 + sources / 2) / sources);
  }
  return t;
}

void Scaler::set_scanlines(bool on) {
  scanlines_ = on;
  set_view(view_);
}

void Scaler::set_view(const ViewRect& view) {
  view_ = view;
  dark_rows_.assign(std::size_t(std::max(view.h, 0)), false);
  if (scanlines_)
    for (int y = 0; y < view.h; ++y) dark_rows_[std::size_t(y)] = scanline_row(y, view.h);
  columns_ = taps(view.w, pc::kScreenWidth);
  rows_ = taps(view.h, pc::kScreenHeight);
  whole_x_ = view.w > 0 && view.w % pc::kScreenWidth == 0 ? view.w / pc::kScreenWidth : 0;
  for (auto& l : lines_) l.assign(std::size_t(std::max(view.w, 0)), 0);
  line_rows_[0] = line_rows_[1] = -1;
}

const std::uint32_t* Scaler::line(const std::uint32_t* image, int source_row, int slot) {
  for (int s = 0; s < 2; ++s)
    if (line_rows_[s] == source_row) return lines_[s].data();
  std::uint32_t* out = lines_[slot].data();
  line_rows_[slot] = source_row;
  const std::uint32_t* in = image + source_row * pc::kScreenWidth;
  switch (whole_x_) {
    case 1: std::memcpy(out, in, pc::kScreenWidth * sizeof *out); break;
    case 2: repeat_across<2>(in, out); break;
    case 3: repeat_across<3>(in, out); break;
    case 4: repeat_across<4>(in, out); break;
    case 5: repeat_across<5>(in, out); break;
    case 6: repeat_across<6>(in, out); break;
    default:
      for (const Tap& t : columns_)
        *out++ = t.next_share ? blend(in[t.source], in[t.source + 1], t.next_share) : in[t.source];
  }
  return lines_[slot].data();
}

bool Scaler::shows_any(const Tap& row, const ScreenRows& rows) const {
  return rows[std::size_t(row.source)] || (row.next_share && rows[std::size_t(row.source) + 1]);
}

std::vector<RowSpan> Scaler::draw(const std::uint32_t* image, const ScreenRows& rows,
                                  std::uint32_t* out, int pitch) {
  std::vector<RowSpan> spans;
  if (rows.none() || view_.w <= 0 || view_.h <= 0) return spans;
  line_rows_[0] = line_rows_[1] = -1;  // the image has changed since
  const std::size_t width = std::size_t(view_.w);
  for (int y = 0; y < view_.h; ++y) {
    const Tap& row = rows_[std::size_t(y)];
    if (!shows_any(row, rows)) continue;
    std::uint32_t* dest = out + std::int64_t(view_.y + y) * pitch + view_.x;
    // Slots by the row's parity, so the two rows of a blend never evict each other.
    const std::uint32_t* top = line(image, row.source, row.source & 1);
    if (row.next_share) {
      const std::uint32_t* bottom = line(image, row.source + 1, (row.source + 1) & 1);
      blend_rows(top, bottom, dest, width, row.next_share);
    } else {
      std::memcpy(dest, top, width * sizeof *dest);
    }
    if (dark_rows_[std::size_t(y)]) darken(dest, width);
    int output_row = view_.y + y;
    if (!spans.empty() && spans.back().first + spans.back().count == output_row) ++spans.back().count;
    else spans.push_back({output_row, 1});
  }
  return spans;
}

}  // namespace front

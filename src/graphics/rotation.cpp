#include "graphics/rotation.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/draw_mode.hpp"
#include "graphics/primitives.hpp"

namespace zelbrock {

// The fixed-point products are taken in 64 bits. While coordinates stay
// within 128 of the pivot after scaling, that is what 16-bit products give;
// beyond that, large pictures and scales still turn correctly instead of
// wrapping.

namespace {

// A sine and cosine in fixed point, truncated towards zero.
struct Turn {
  int64_t sine, cosine;
};

// unit x sin(ang) and unit x cos(ang), times or over f: the unit is a power
// of two, so each is rounded once, as the formula is.
Turn turn_times(double ang, double unit, double f) {
  return {truncate_to_int(unit * std::sin(ang) * f), truncate_to_int(unit * std::cos(ang) * f)};
}
Turn turn_over(double ang, double unit, double f) {
  return {truncate_to_int(unit * std::sin(ang) / f), truncate_to_int(unit * std::cos(ang) / f)};
}

// (x, y) turned by t; `bits` fraction bits dropped, rounding down.
struct Point {
  int64_t x, y;
};
Point rotate(int64_t x, int64_t y, Turn t, int bits) {
  return {(x * t.cosine - y * t.sine) >> bits, (x * t.sine + y * t.cosine) >> bits};
}

double scale_or_one(float scale) { return scale == 0.0f ? 1.0 : double(scale); }

// The four corners of the picture relative to the pivot, in the order
// top-left, top-right, bottom-left, bottom-right; `extent` is w and h for
// the corners beyond the picture, w - 1 and h - 1 for its last pixels.
struct Corners {
  int64_t x[4], y[4];
};
Corners corners(int64_t xoffset, int64_t yoffset, int64_t right, int64_t bottom) {
  return {{-xoffset, right - xoffset, -xoffset, right - xoffset},
          {-yoffset, -yoffset, bottom - yoffset, bottom - yoffset}};
}

int64_t sign(int64_t v) { return (v > 0) - (v < 0); }

// n / a rounded up and down, for a > 0.
int64_t ceil_div(int64_t n, int64_t a) { return n >= 0 ? (n + a - 1) / a : -(-n / a); }
int64_t floor_div(int64_t n, int64_t a) { return n >= 0 ? n / a : -((-n + a - 1) / a); }

// n / a rounded up, for an n that moves by dn from one row to the next:
// followed as a quotient and remainder, as the line walker follows its
// minor axis, so that a row costs no division.
class CeilWalk {
 public:
  CeilWalk(int64_t n, int64_t dn, int64_t a)
      : a_(a), k_(ceil_div(n, a)), r_(k_ * a - n), dq_(floor_div(dn, a)), dr_(dn - dq_ * a) {}
  int64_t value() const { return k_; }
  void next() {  // n = k a - r with 0 <= r < a, before and after
    k_ += dq_;
    r_ -= dr_;
    if (r_ < 0) {
      r_ += a_;
      ++k_;
    }
  }

 private:
  int64_t a_, k_, r_, dq_, dr_;
};

// The columns k of a row at which start + k * step lies in [lo, hi), where
// start moves by drow from one row to the next.
class Span {
 public:
  Span(int64_t start, int64_t step, int64_t drow, int64_t lo, int64_t hi)
      : step_(step), start_(start), drow_(drow), lo_(lo), hi_(hi),
        from_(reaching(start, step, drow, step > 0 ? lo : hi)),
        to_(reaching(start, step, drow, step > 0 ? hi : lo)) {}

  // Keeps of [first, end) the columns of the current row; end never ends
  // up below first.
  void clip(int64_t& first, int64_t& end) const {
    if (step_ == 0) {
      if (start_ < lo_ || start_ >= hi_) end = first;
      return;
    }
    first = std::max(first, from_.value());
    end = std::max(first, std::min(end, to_.value()));
  }
  void next_row() {
    start_ += drow_;
    from_.next();
    to_.next();
  }

 private:
  // The first k at which the walk reaches `bound`: start + k * step >=
  // bound going up, which is (bound - start) / step rounded up; start + k *
  // step < bound going down, which is (start - bound) / -step + 1 rounded
  // down, or (start - bound + 1) / -step rounded up.
  static CeilWalk reaching(int64_t start, int64_t step, int64_t drow, int64_t bound) {
    if (step > 0) return CeilWalk(bound - start, -drow, step);
    if (step < 0) return CeilWalk(start - bound + 1, drow, -step);
    return CeilWalk(0, 0, 1);  // unused: the span then depends on the row alone
  }

  int64_t step_, start_, drow_, lo_, hi_;
  CeilWalk from_, to_;
};

// The n picture pixels traced back from a run of screen pixels, the first
// at (tracex >> 8, tracey >> 8), into `samples`; every one lies in the
// picture, whose row r starts at rows[r].
void trace_row(unsigned char* samples, int64_t n, int64_t tracex, int64_t tracey, int64_t stepx,
               int64_t stepy, const unsigned char* const* rows) {
  auto sample = [&] {
    const unsigned char c = rows[tracey >> 8][tracex >> 8];
    tracex += stepx;
    tracey += stepy;
    return c;
  };
  int64_t k = 0;
  for (; k + 4 <= n; k += 4) {  // unrolled: the loop's own count costs as much as a sample
    samples[k] = sample();
    samples[k + 1] = sample();
    samples[k + 2] = sample();
    samples[k + 3] = sample();
  }
  for (; k < n; ++k) samples[k] = sample();
}

}  // namespace

void scaleput(int16_t x1, int16_t y1, float xscale, float yscale, unsigned char* pic, char mode) {
  if (!is_draw_mode(mode)) return;
  if (!(xscale > 0.0f) || !(yscale > 0.0f)) return;  // no sampling step
  const int32_t w = pic[0], h = pic[1];
  if (w == 0 || h == 0) return;
  const int64_t xsize = truncate_to_int(float(w) / xscale);
  const int64_t ysize = truncate_to_int(float(h) / yscale);
  const int64_t ixscale = truncate_to_int(xscale * 256.0f);
  const int64_t iyscale = truncate_to_int(yscale * 256.0f);

  // Only the output columns and rows that land on the screen.
  const int64_t xfirst = std::max<int64_t>(0, -x1), xlast = std::min<int64_t>(xsize, 319 - x1);
  const int64_t yfirst = std::max<int64_t>(0, -y1), ylast = std::min<int64_t>(ysize, 199 - y1);
  // The block's pixels, read as one run: a sample column of w (when
  // w / xscale is whole) is the byte after its row, the first pixel of the
  // next row. Only past the block's last byte is the read held at that byte.
  const unsigned char* pixels = pic + 2;
  const int64_t lastpixel = int64_t(w) * h - 1;
  with_mode(mode, [&]<int M>() {
    for (int64_t y = yfirst; y <= ylast; ++y) {
      // The last sample row can fall one beyond the picture (when
      // h / yscale is whole): it repeats the picture's last row.
      const int64_t py = std::min<int64_t>((y * iyscale) >> 8, h - 1);
      unsigned char* out = vmem + pixel_offset(0, int32_t(y1 + y));
      for (int64_t x = xfirst; x <= xlast; ++x) {
        const int64_t px = (x * ixscale) >> 8;
        unsigned char* p = out + (x1 + x);
        *p = combine<M>(*p, pixels[std::min(py * w + px, lastpixel)]);
      }
    }
  });
}

void calccorners(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
                 float scale, unsigned char* pic, int16_t* px, int16_t* py) {
  const Turn t = turn_times(ang, 256.0, scale_or_one(scale));
  const Corners c = corners(xoffset, yoffset, pic[0], pic[1]);
  for (int n = 0; n < 4; ++n) {
    const Point p = rotate(c.x[n], c.y[n], t, 8);
    px[n] = static_cast<int16_t>(p.x + centerx);
    py[n] = static_cast<int16_t>(p.y + centery);
  }
}

void calcrotarea(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
                 float scale, unsigned char* pic, int16_t* x1, int16_t* y1, int16_t* x2,
                 int16_t* y2) {
  // Turned without the scale, widened by a pixel, then scaled.
  const Turn t = turn_times(ang, 256.0, 1.0);
  const float f = static_cast<float>(scale_or_one(scale));
  const Corners c = corners(xoffset, yoffset, pic[0] - 1, pic[1] - 1);
  int64_t minx = 0, miny = 0, maxx = 0, maxy = 0;
  for (int n = 0; n < 4; ++n) {
    const Point p = rotate(c.x[n], c.y[n], t, 8);
    const int64_t sx = truncate_to_int(float(p.x + sign(p.x)) * f) + int64_t(centerx);
    const int64_t sy = truncate_to_int(float(p.y + sign(p.y)) * f) + int64_t(centery);
    if (n == 0 || sx < minx) minx = sx;
    if (n == 0 || sx > maxx) maxx = sx;
    if (n == 0 || sy < miny) miny = sy;
    if (n == 0 || sy > maxy) maxy = sy;
  }
  *x1 = static_cast<int16_t>(std::clamp<int64_t>(minx, 0, kScreenWidth - 1));
  *y1 = static_cast<int16_t>(std::clamp<int64_t>(miny, 0, kScreenHeight - 1));
  *x2 = static_cast<int16_t>(std::clamp<int64_t>(maxx, 0, kScreenWidth - 1));
  *y2 = static_cast<int16_t>(std::clamp<int64_t>(maxy, 0, kScreenHeight - 1));
}

void rotput(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
            float scale, unsigned char* pic, char mode) {
  const double f = scale_or_one(scale);
  const Turn forward = turn_times(ang, 256.0, f);
  const Turn back = turn_over(-double(ang), 256.0, f);
  const int64_t w = pic[0], h = pic[1];

  // The box the turned corners span, clamped; right and bottom exclusive.
  const Corners c = corners(xoffset, yoffset, w, h);
  int64_t minx = 0, miny = 0, maxx = 0, maxy = 0;
  for (int n = 0; n < 4; ++n) {
    const Point p = rotate(c.x[n], c.y[n], forward, 8);
    const int64_t sx = p.x + centerx, sy = p.y + centery;
    if (n == 0 || sx < minx) minx = sx;
    if (n == 0 || sx > maxx) maxx = sx;
    if (n == 0 || sy < miny) miny = sy;
    if (n == 0 || sy > maxy) maxy = sy;
  }
  minx = std::clamp<int64_t>(minx, 0, kScreenWidth - 1);
  maxx = std::clamp<int64_t>(maxx, 0, kScreenWidth - 1) + 1;
  miny = std::clamp<int64_t>(miny, 0, kScreenHeight - 1);
  maxy = std::clamp<int64_t>(maxy, 0, kScreenHeight - 1) + 1;

  if (!is_draw_mode(mode)) return;
  const unsigned char* rows[256];
  for (int64_t r = 0; r < h; ++r) rows[r] = pic + 2 + r * w;
  // The traced-back position of column minx, before the shift: it moves by
  // COSINE2 and SINE2 a column and by -SINE2 and COSINE2 a row. Only the
  // columns whose sample lies in the picture are walked; the others would be
  // left alone anyway. (v >> 8) + offset is (v + offset * 256) >> 8, so the
  // offsets go into the position.
  const int64_t deltax = minx - centerx, deltay = miny - centery;
  int64_t rowx = deltax * back.cosine - deltay * back.sine + xoffset * 256;
  int64_t rowy = deltax * back.sine + deltay * back.cosine + yoffset * 256;
  with_mode(mode, [&]<int M>() {
    Span alongx(rowx, back.cosine, -back.sine, 0, w * 256);
    Span alongy(rowy, back.sine, back.cosine, 0, h * 256);
    unsigned char samples[kScreenWidth];
    for (int64_t y = miny; y < maxy; ++y, rowx -= back.sine, rowy += back.cosine) {
      int64_t first = 0, end = maxx - minx;
      alongx.clip(first, end);
      alongy.clip(first, end);
      alongx.next_row();
      alongy.next_row();
      const int64_t tracex = rowx + first * back.cosine;
      const int64_t tracey = rowy + first * back.sine;
      // Sampled first, then combined as one span, as put() draws a row.
      unsigned char* out = vmem + pixel_offset(int32_t(minx + first), int32_t(y));
      const auto n = static_cast<int>(end - first);
      if constexpr (M == kModeReplace) {
        trace_row(out, n, tracex, tracey, back.cosine, back.sine, rows);
      } else {
        trace_row(samples, n, tracex, tracey, back.cosine, back.sine, rows);
        combine_span<M>(out, samples, n);
      }
    }
  });
}

void roterase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t centerx, int16_t centery,
              float ang, float scale, unsigned char* pic) {
  const int64_t w = pic[0], h = pic[1];
  if (scale == 0.0f || w == 0 || h == 0) return;  // nothing to tile with
  const Turn t = turn_over(ang, 64.0, scale);
  // Clamped but not put in order: reversed corners fill nothing.
  const int64_t left = std::clamp<int64_t>(x1, 0, kScreenWidth - 1);
  const int64_t right = std::clamp<int64_t>(x2, 0, kScreenWidth - 1) + 1;
  const int64_t top = std::clamp<int64_t>(y1, 0, kScreenHeight - 1);
  const int64_t bottom = std::clamp<int64_t>(y2, 0, kScreenHeight - 1) + 1;
  if (left >= right || top >= bottom) return;

  unsigned char* out = vmem + pixel_offset(int32_t(left), int32_t(top));
  const int64_t jumpsize = kScreenWidth - (right - left);
  for (int64_t deltay = top - centery; deltay < bottom - centery; ++deltay, out += jumpsize) {
    const int64_t deltaymulSINE = deltay * t.sine;
    const int64_t deltaymulCOSINE = deltay * t.cosine;
    for (int64_t deltax = left - centerx; deltax < right - centerx; ++deltax, ++out) {
      int64_t rotx = ((deltax * t.cosine - deltaymulSINE) >> 6) + centerx;
      int64_t roty = ((deltax * t.sine + deltaymulCOSINE) >> 6) + centery;
      rotx %= w;
      roty %= h;
      if (rotx < 0) rotx += w;
      if (roty < 0) roty += h;
      *out = pic[2 + roty * w + rotx];
    }
  }
}

}  // namespace zelbrock

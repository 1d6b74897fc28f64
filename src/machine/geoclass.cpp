/*
 * Does the 16-bit arithmetic of plane vectors and points. The compound operators do the work, and
 * the binary ones copy the left side and apply the matching compound one, so a result keeps the
 * left side's start point. Points use a vector's extent alone, so where the vector starts does not
 * matter to them.
 */
#include "machine/geoclass.hpp"

namespace zelbrock {

vectortype::vectortype() : x1(0), y1(0), x2(0), y2(0), deltax(0), deltay(0) {}

void vectortype::init(int16_t nx1, int16_t ny1, int16_t nx2, int16_t ny2) {
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  // Narrowed back to 16 bits, so a large extent wraps: 30000 - (-10000) = 40000 is stored as
  // -25536.
  deltax = int16_t(nx2 - nx1);
  deltay = int16_t(ny2 - ny1);
}

void vectortype::operator+=(vectortype v) {
  x2 = int16_t(x2 + v.deltax);
  deltax = int16_t(deltax + v.deltax);
  y2 = int16_t(y2 + v.deltay);
  deltay = int16_t(deltay + v.deltay);
}

void vectortype::operator-=(vectortype v) {
  x2 = int16_t(x2 - v.deltax);
  deltax = int16_t(deltax - v.deltax);
  y2 = int16_t(y2 - v.deltay);
  deltay = int16_t(deltay - v.deltay);
}

vectortype vectortype::operator-(vectortype v) {
  vectortype result = *this;
  result -= v;
  return result;
}

vectortype vectortype::operator+(vectortype v) {
  vectortype result = *this;
  result += v;
  return result;
}

void vectortype::operator*=(float factor) {
  deltax = int16_t(deltax * factor);
  deltay = int16_t(deltay * factor);
  // Recomputed from the truncated extent, so x2 - x1 still equals deltax: x1 10 and deltax 5
  // scaled by 0.5 give deltax 2 and x2 12.
  x2 = int16_t(x1 + deltax);
  y2 = int16_t(y1 + deltay);
}

vectortype vectortype::operator*(float factor) {
  vectortype result = *this;
  result *= factor;
  return result;
}

pointtype::pointtype() : x(0), y(0) {}

void pointtype::setpos(int16_t nx, int16_t ny) {
  x = nx;
  y = ny;
}

void pointtype::operator+=(vectortype v) {
  x = int16_t(x + v.deltax);
  y = int16_t(y + v.deltay);
}

void pointtype::operator-=(vectortype v) {
  x = int16_t(x - v.deltax);
  y = int16_t(y - v.deltay);
}

pointtype pointtype::operator+(vectortype v) {
  pointtype result = *this;
  result += v;
  return result;
}

pointtype pointtype::operator-(vectortype v) {
  pointtype result = *this;
  result -= v;
  return result;
}

}  // namespace zelbrock

// GEOCLASS: small value classes of plane geometry in screen coordinates.
//
// vectortype is a directed segment that carries its extent; the play loop
// sums mouse motion in one (operator+=), and mousediff, the latest mouse
// reading, is one. pointtype is a point, the position argument of the point
// form of put(). Members are 16-bit, as the program's int is.
//
// They live beside the machine services, which keep mousediff in one, so
// that the services and every layer above them can use them.
#pragma once

#include <cstdint>

namespace zelbrock {

class vectortype {
 public:
  int16_t x1, y1;          // start point
  int16_t x2, y2;          // end point
  int16_t deltax, deltay;  // x2 - x1, y2 - y1

  vectortype();
  void init(int16_t nx1, int16_t ny1, int16_t nx2, int16_t ny2);
  // Adds the argument's extent to the end point and the extent; the start
  // point stays, so x2 = x1 + deltax still holds.
  void operator+=(vectortype v);
  // The same with the argument's extent taken away.
  void operator-=(vectortype v);
  // This vector with the argument's extent taken away from / added to its
  // end point and extent.
  vectortype operator-(vectortype v);
  vectortype operator+(vectortype v);
  // Scales the extent about the start point (results truncated toward zero).
  void operator*=(float factor);
  vectortype operator*(float factor);
};

class pointtype {
 public:
  int16_t x, y;

  pointtype();  // (0, 0)
  void setpos(int16_t nx, int16_t ny);
  // Moves the point by a vector's extent.
  void operator+=(vectortype v);
  void operator-=(vectortype v);
  pointtype operator+(vectortype v);
  pointtype operator-(vectortype v);
};

}  // namespace zelbrock

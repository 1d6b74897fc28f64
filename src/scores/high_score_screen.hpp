// The high-score screen: the table of HSCR.DAT in a framed panel over a
// tiled background, and over it an animated figure, a chain of 32 points
// whose head circles the screen centre on a path that keeps changing its
// size, the rest trailing behind at a fixed link length, each link a narrow
// triangle. The triangles are added to the screen's colour numbers (+2 each)
// and taken away again by adding 254, so the screen under the figure needs
// no saving and comes back exactly. Every position of the table follows the
// current font's cell size.
#pragma once

#include <cstdint>

namespace zelbrock {

inline constexpr int16_t numpoints = 32;  // points in the chain, 0 the head
inline constexpr int16_t chunksize = 4;   // link length in pixels
inline constexpr unsigned char kFigureColour = 2;    // added per triangle
inline constexpr unsigned char kUnfigureColour = 254;  // takes it away again

// The chain's points (each array numpoints floats from the heap) and the
// two angles that drive the head, in radians, each kept within 0..2 pi.
struct figuretype {
  float* x;
  float* y;
  float* oldx;  // where the previous frame drew the chain
  float* oldy;
  float ang;    // the head's angle around the centre
  float ang2;   // the angle that varies the size of the head's path
};

// Shows the screen until a key or a mouse button is pressed after it has
// been drawn (a key already waiting and a button still held from before do
// not count); one frame of the figure per clock tick. Afterwards no key is
// left waiting and no button is held; the last frame stays on the screen.
// Without memory for the figure, shows the table and returns at once.
// Called by main() ("High Scores", menu font) and by test_high_scores()
// after a new entry (small font).
void show_high_scores();

// Clears the screen and draws the backdrop, the framed panel and the table
// read from HSCR.DAT (a missing file shows an empty panel). Called by
// show_high_scores().
void draw_high_score_table();

// Takes the four point arrays from the heap and lays the chain out as a
// straight diagonal from the screen centre down to the right, links exactly
// chunksize long; both angles 0. 0 when the heap had no room: then nothing
// is held. Called by show_high_scores().
char start_figure(figuretype& figure);
// Releases what start_figure() took.
void end_figure(figuretype& figure);

// One frame of motion: the head moves on its path, each further point is
// pulled along towards its predecessor to the link length; the positions
// before the move go to oldx and oldy. Called once per frame.
void move_figure(figuretype& figure);

// The corners of the triangle of link n (1..numpoints - 1) for the points
// in x and y: two across the link, half a link from point n, and one six
// links behind it, away from point n - 1; truncated toward zero.
void link_triangle(const float* x, const float* y, int16_t n, int16_t* drawx, int16_t* drawy);

}  // namespace zelbrock

// Test support for the dialogs: a PC in mode 19 driven by a script, small
// fonts of any cell size whose characters can be read back from the
// screen, a pointer picture, and looking at the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zb_test {

using Screen = std::vector<unsigned char>;  // 64000 bytes, as in video memory

// Powers on a fresh PC in mode 19 whose front plays `script`. The script's
// events start after 20 ms of emulated time, when the dialog under test is
// already waiting, so that a dialog which drops the keys typed before it
// opened does not drop them.
void start_pc(const std::string& script = "");
// The same, but the script's first events arrive at once, before the
// dialog is called: keys and buttons waiting when it opens.
void start_pc_with_waiting_input(const std::string& script);

// Makes the current font a test font of w x h cells: every glyph has a
// one-pixel frame, so a text's cells are exact rectangles on the screen,
// and inside it the character code's bits, so the text can be read back.
void use_test_font(int w, int h);
// The n characters drawn in `colour` whose first cell's top-left pixel is
// (x, y) on `screen` (the frame buffer when omitted); '?' for a cell whose
// frame is not all there.
std::string read_text(int x, int y, int n, unsigned char colour);
std::string read_text(const Screen& screen, int x, int y, int n, unsigned char colour);

// Writes "POINTER.PIC" into the current directory: w x h pixels of colour
// kPointerColour, with colour 0 (transparent) on the first row's last pixel.
inline constexpr unsigned char kPointerColour = 201;
void write_pointer_pic(int w, int h);
void remove_pointer_pic();

// Covers the screen with a pattern of colours 32..231 that never repeats a
// colour of a neighbour, and returns it.
Screen draw_pattern();
Screen screen_now();
// A snapshot that the script wrote with `snap NAME`.
Screen snapshot(const std::string& name);

inline unsigned char at(const Screen& s, int x, int y) { return s[std::size_t(y) * 320 + x]; }

// Every pixel of the rectangle (both corners included) has `colour`.
::testing::AssertionResult filled(const Screen& s, int x1, int y1, int x2, int y2,
                                  unsigned char colour);
// The pixels of the rectangle's border have `colour`.
::testing::AssertionResult outlined(const Screen& s, int x1, int y1, int x2, int y2,
                                    unsigned char colour);
// Two screens are equal; the message names the first differing pixel.
::testing::AssertionResult same_screen(const Screen& a, const Screen& b);
// Positions where the screens differ, as (x, y) pairs.
std::vector<std::pair<int, int>> differences(const Screen& a, const Screen& b);

}  // namespace zb_test

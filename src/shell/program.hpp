// The program's entry: start-up, the main menu loop and the way out.
#pragma once

namespace zelbrock {

// The whole run: loads the two fonts ("scrib.blf" current, "6x6.blf" in the
// second slot), saves the video mode and sets mode 19 (when that fails,
// prints "\nError initializing Graphics\n" and ends), places the board,
// seeds rand(), loads the pictures, calibrates the fall timing, and loops on
// the "Zelbrock" menu until "Exit". The video mode found at start is set
// again at the end. Command-line arguments are not looked at. Called by the
// fronts' entry points (launch/main_window.cpp, launch/main_headless.cpp).
void main();

// Loads the nine cell pictures into chunkpic: "BLANK.PIC" into 0,
// "CHUNK1.PIC" to "CHUNK8.PIC" into 1..8, 44 bytes each at most. Called by
// main() at start.
void load_pictures();

}  // namespace zelbrock

// The settings screen: a menu of its own from which the game style and the
// starting level are set for the rest of the run (nothing is stored).
#pragma once

namespace zelbrock {

// Shows the "Settings" menu until "Main Menu" is picked: "Game Style" asks
// for the style in a button box (small font, the driver's cursor shown),
// "Starting Level" adjusts starting_level within 0..10. The menu font is
// current again on return. Called by main() for "Settings".
void adjust_settings();

}  // namespace zelbrock

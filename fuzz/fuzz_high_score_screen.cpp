// Fuzz target: the high-score screen on an HSCR.DAT of any content, with
// the menu font current as from the main menu. The script ends the run (as
// its `end` does) once the table is drawn, while the figure's first frame
// waits for its tick: the figure does not depend on the file, and drawing
// it would be most of the work of each input.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "media/font.hpp"
#include "pc/front.hpp"
#include "scores/high_score_file.hpp"
#include "scores/high_score_screen.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zb_fuzz::load_game_media();
  zelbrock::toggle_fonts();  // the menu font
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zb_fuzz::write_file(zelbrock::kHighScoreFile, data, size);
  // The mode set takes 2 ms, reading the table 0.4 ms: by 3 ms the screen
  // is drawn and waits for its first tick (at 55 ms).
  zb_fuzz::power_on_in_mode19("wait 3ms\nend\n");
  try {
    zelbrock::show_high_scores();
  } catch (const pc::RunEnded&) {
  }
  zb_fuzz::end_input();
  return 0;
}

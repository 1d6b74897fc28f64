// Fuzz target: the high-score screen on an HSCR.DAT of any content, with
// the menu font current as from the main menu. The script presses a key
// after a few frames of the figure.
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
  zb_fuzz::power_on_in_mode19("wait 2ticks\nkey Space\n");
  try {
    zelbrock::show_high_scores();
  } catch (const pc::RunEnded&) {
  }
  return 0;
}

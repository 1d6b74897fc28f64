#include "scores/high_score_check.hpp"

#include "dialogs/text_prompt.hpp"
#include "scores/high_score_file.hpp"
#include "scores/high_score_screen.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

void test_high_scores() {
  highscoretabletype table;
  read_high_score_table(table);
  if (place_high_score(table, score) == kNoRank) return;
  // Escape at the prompt gives no text: the entry keeps its place, unnamed.
  const unsigned char* typed = taketext("What is Your Name?", kNameLineLimit);
  char name[kNameLineLimit] = "";
  if (typed != nullptr) copy_entry_name(name, reinterpret_cast<const char*>(typed));
  // The table is placed into again as it is now: another copy of the game
  // may have stored a score while the name was typed.
  store_high_score(score, name);
  show_high_scores();
}

}  // namespace zelbrock

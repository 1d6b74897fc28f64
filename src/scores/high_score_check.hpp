// The high-score check after a game: the name prompt, the entry stored into
// HSCR.DAT, the high-score screen. It sits above both the table file and
// the screen, which reads the file as well.
#pragma once

namespace zelbrock {

// On the play screen with the small font current. When `score` enters the
// table, asks the player's name ("What is Your Name?"; Escape leaves the
// name empty), stores the entry in the table as it is once the name is
// known (store_high_score: the lock is never held while the player types)
// and shows the high-score screen; otherwise does nothing at all. Called by
// main() right after play_pylorn().
void test_high_scores();

}  // namespace zelbrock

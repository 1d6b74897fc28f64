// Fuzz target: the high-score check after a game, on an HSCR.DAT of any
// content. The first four input bytes are the game's score (low byte
// first), the rest is the file. The script types a name when the prompt
// comes and ends the run once the high-score screen is drawn.
//
// Beyond not crashing, the table must survive: when the score does not
// enter, HSCR.DAT is left byte for byte as it was; when it enters, the file
// afterwards holds exactly the table read before with the new entry placed
// in it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.hpp"
#include "pc/front.hpp"
#include "pc/machine.hpp"
#include "scores/high_score_check.hpp"
#include "scores/high_score_file.hpp"
#include "state/game_state.hpp"

namespace {

constexpr const char* kName = "Fuzz Player";
// The prompt waits for its keys, so they can come late. The table is
// written 0.6 ms of emulated time after Enter (three file calls of 0.2 ms);
// the run ends 1 ms after Enter, as the high-score screen reads the table
// (the figure after it does not depend on the table).
const std::string kScript = std::string("wait 1s\ntype ") + kName + "\nkey Enter\nwait 1ms\nend\n";

bool same_table(const zelbrock::highscoretabletype& a, const zelbrock::highscoretabletype& b) {
  if (a.numscores != b.numscores) return false;
  for (int n = 0; n < a.numscores; ++n)
    if (a.highscore[n] != b.highscore[n] || std::strcmp(a.pname[n], b.pname[n]) != 0) return false;
  return true;
}

[[noreturn]] void table_lost(const char* what) {
  std::fprintf(stderr, "high-score table damaged: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zb_fuzz::load_game_media();  // the small font is current, as after a game
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::remove((zb_fuzz::scratch_directory() + "/" + zelbrock::kNewHighScoreFile).c_str());
  zb_fuzz::write_file(zelbrock::kHighScoreFile, data + 4, size - 4);
  const std::string before(reinterpret_cast<const char*>(data + 4), size - 4);
  zb_fuzz::power_on_in_mode19(kScript);
  zelbrock::score = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                    uint32_t(data[3]) << 24;

  zelbrock::highscoretabletype expected;
  zelbrock::read_high_score_table(expected);
  const int16_t rank = zelbrock::place_high_score(expected, zelbrock::score);
  if (rank != zelbrock::kNoRank) std::strcpy(expected.pname[rank], kName);

  try {
    zelbrock::test_high_scores();
  } catch (const pc::RunEnded& ended) {
    if (ended.status != 0) {  // the script ran out first: nothing to compare
      zb_fuzz::end_input();
      return 0;
    }
  }
  zb_fuzz::end_input();
  pc::machine().front = nullptr;  // the run is over: the reads below take no script steps

  if (rank == zelbrock::kNoRank) {
    if (zb_fuzz::read_file(zelbrock::kHighScoreFile) != before) table_lost("changed without entry");
    return 0;
  }
  zelbrock::highscoretabletype after;
  zelbrock::read_high_score_table(after);
  if (!same_table(after, expected)) table_lost("the stored table is not the one placed");
  return 0;
}

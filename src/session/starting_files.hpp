// The files a run's save directory starts with, when a script carries them
// (`file NAME HEX` lines: a recording's starting high-score table).
//
// zelbrock-headless puts them into its save directory where they are
// missing and never overwrites a file there: one that differs is kept and
// said (the replay may then go another way). A viewer of a replay and the
// video exporter run from a scratch directory instead (ScratchSaves), filled
// with the script's files, so that they never read or write the player's
// own table; it is filled afresh for each run (a viewer seeking back runs
// the replay again from power-on).
#pragma once

#include <string>
#include <vector>

#include "pc/program.hpp"
#include "session/script.hpp"

namespace session {

// The files of `script` that the program saves (`saved`, by name without
// regard to case); the others are said in `left_out`, one line each.
std::vector<CarriedFile> program_files(const Script& script, const std::vector<pc::SavedFile>& saved,
                                       std::vector<std::string>& left_out);

// Puts `files` into `directory` where missing. What it has to say: a file
// there that differs from the script's (kept), one that could not be written.
std::vector<std::string> place_starting_files(const std::vector<CarriedFile>& files,
                                              const std::string& directory);

class ScratchSaves {
 public:
  // A new directory under $TMPDIR (else /tmp) holding `files`, and nothing
  // else: a recording that carries no table started from none. ok() is
  // false, with why(), when the directory cannot be made.
  explicit ScratchSaves(std::vector<CarriedFile> files);
  ~ScratchSaves();  // removes the directory and everything in it
  ScratchSaves(const ScratchSaves&) = delete;
  ScratchSaves& operator=(const ScratchSaves&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }

  // Empties the directory and puts the starting files in it again.
  void refill();

 private:
  void empty();

  std::vector<CarriedFile> files_;
  std::string path_, why_;
};

}  // namespace session

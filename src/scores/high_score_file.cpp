#include "scores/high_score_file.hpp"

#include <cstring>

#include "state/game_events.hpp"

namespace zelbrock {

char* read_table_line(FILE* file, char* buffer, int16_t limit) {
  // Cleared first, so that a line feed found below is one that was read,
  // even after a NUL byte in the line.
  std::memset(buffer, 0, static_cast<std::size_t>(limit));
  if (fgets(buffer, limit, file) == nullptr) return nullptr;
  // A line that did not fit: drop what is left of it, line feed included,
  // or the next line would be read from its middle.
  if (std::memchr(buffer, '\n', static_cast<std::size_t>(limit - 1)) == nullptr) {
    for (int16_t dropped = 0;; ++dropped) {
      const int c = fgetc(file);
      if (c == '\n' || c == EOF) break;
      if (dropped == kMaxTableLineLength) return nullptr;  // not a table: it ends here
    }
  }
  return buffer;
}

namespace {
void drop_line_feed(char* text) {
  const std::size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
}
}  // namespace

void copy_entry_name(char* destination, const char* name) {
  std::size_t length = std::strlen(name);
  if (length > kMaxNameLength) length = kMaxNameLength;
  std::memcpy(destination, name, length);
  destination[length] = '\0';
}

void read_high_score_table(highscoretabletype& table) {
  table.numscores = 0;
  FILE* hscr = fopen(kHighScoreFile, "r");
  if (hscr == nullptr) return;  // no table yet
  char name[kNameLineLimit];
  char junk[kScoreLineLimit];
  for (uint16_t n = 0; n < kMaxHighScores && !feof(hscr); ++n) {
    if (read_table_line(hscr, name, kNameLineLimit) == nullptr) break;
    if (read_table_line(hscr, junk, kScoreLineLimit) == nullptr) break;
    drop_line_feed(name);
    copy_entry_name(table.pname[n], name);
    table.highscore[n] = atoul(junk);
    table.numscores = n + 1;
  }
  fclose(hscr);
}

int16_t place_high_score(highscoretabletype& table, uint32_t newscore) {
  int16_t rank = kNoRank;
  for (uint16_t n = 0; n < table.numscores; ++n) {
    if (table.highscore[n] < newscore) {
      const uint16_t last = table.numscores < kMaxHighScores ? table.numscores : kMaxHighScores - 1;
      for (uint16_t m = last; m > n; --m) {
        table.highscore[m] = table.highscore[m - 1];
        std::strcpy(table.pname[m], table.pname[m - 1]);
      }
      rank = static_cast<int16_t>(n);
      break;
    }
  }
  if (table.numscores < kMaxHighScores) {
    if (rank == kNoRank) rank = static_cast<int16_t>(table.numscores);
    ++table.numscores;  // a table with room always gains the new entry
  }
  if (rank != kNoRank) {
    table.highscore[rank] = newscore;
    table.pname[rank][0] = '\0';
  }
  return rank;
}

char write_high_score_table(const highscoretabletype& table) {
  FILE* hscr = fopen(kNewHighScoreFile, "w");
  if (hscr == nullptr) return 0;
  bool good = true;
  char junk[kScoreLineLimit];
  for (uint16_t n = 0; n < table.numscores && good; ++n) {
    ultoa(table.highscore[n], junk, 10);
    good = fprintf(hscr, "%s\n", table.pname[n]) >= 0 && fprintf(hscr, "%s\n", junk) >= 0;
  }
  // The old table is replaced only by a new one that is wholly on the disk.
  if (fflush(hscr) != 0 || ferror(hscr)) good = false;
  if (fclose(hscr) != 0) good = false;
  if (good && rename(kNewHighScoreFile, kHighScoreFile) == 0) return 1;
  remove(kNewHighScoreFile);
  return 0;
}

char store_high_score(uint32_t newscore, const char* name) {
  FILE* guard = fopen(kHighScoreLockFile, "a");
  if (guard == nullptr) return 0;
  if (lock(guard, 0, 1) != 0) {
    fclose(guard);
    return 0;
  }
  highscoretabletype table;
  read_high_score_table(table);
  const int16_t rank = place_high_score(table, newscore);
  char stored = 0;
  if (rank != kNoRank) {
    copy_entry_name(table.pname[rank], name);
    stored = write_high_score_table(table);
  }
  unlock(guard, 0, 1);
  fclose(guard);
  if (rank != kNoRank && game_listener) game_listener->high_score_entered(rank, newscore, name);
  return stored;
}

}  // namespace zelbrock

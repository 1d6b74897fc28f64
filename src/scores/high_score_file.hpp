// The high-score table and its file HSCR.DAT.
//
// HSCR.DAT is a text file (CR LF line ends on disk; a lone LF or a lone CR
// is read as a line end too) of at most ten entries, best first, each two lines: the
// name (0 to 18 printable characters), then the score in decimal digits
// without sign, spaces or leading zeros. Among equal scores the older entry
// stands higher. Nothing else is in the file: no header, no count.
#pragma once

#include <cstdint>

#include "machine/runtime.hpp"

namespace zelbrock {

inline constexpr int16_t kMaxHighScores = 10;
inline constexpr int16_t kMaxNameLength = 18;
// Line limits as fgets() takes them, the terminating zero included. A name
// line of 18 characters and its line feed fit; a score line holds the 10
// digits of the largest unsigned long and its line feed.
inline constexpr int16_t kNameLineLimit = 20;
inline constexpr int16_t kScoreLineLimit = 12;
inline constexpr int16_t kNoRank = -1;

inline constexpr const char* kHighScoreFile = "HSCR.DAT";
// The new table is written here first and then renamed over HSCR.DAT.
inline constexpr const char* kNewHighScoreFile = "HSCR.NEW";
// Locked while a table is read, changed and written back, so that two
// copies of the game sharing the file never lose each other's entries.
// It holds nothing.
inline constexpr const char* kHighScoreLockFile = "HSCR.LCK";

struct highscoretabletype {
  uint16_t numscores;                          // entries in use, 0..10
  char pname[kMaxHighScores][kNameLineLimit + 2];  // names, without line feeds
  uint32_t highscore[kMaxHighScores];
};

// The longest line that is read as part of a table. The program's own lines
// are at most 20 characters; a longer one (a file written by something
// else, a device, a huge sparse file) ends the table where it stands, so
// that reading a table never takes more than a few KiB from the file.
inline constexpr int16_t kMaxTableLineLength = 256;

// One line of `file` into `buffer` as fgets() reads it, at most limit - 1
// characters with the line feed kept. When the line is longer, the rest of
// it is read and dropped, so that the next read starts on the next line.
// Null when the file had nothing more, or when the line is longer than
// kMaxTableLineLength. Used for both lines of an entry by the table reader
// and by the high-score screen.
char* read_table_line(FILE* file, char* buffer, int16_t limit);

// The table's own copy of a name: at most kMaxNameLength characters of
// `name`, then the terminating zero, into `destination`.
void copy_entry_name(char* destination, const char* name);

// Reads HSCR.DAT into `table`: its complete entries, at most ten. A missing
// file reads as an empty table; a last entry without its score line is
// left out; a name line longer than 18 characters is cut to 18.
void read_high_score_table(highscoretabletype& table);

// Finds the place of `newscore`: above the first entry with a lower score,
// else at the end while the table has room. Makes room there (a full table
// loses its tenth entry), stores the score with an empty name and returns
// the index; kNoRank when the score does not enter, and then the table is
// unchanged. So a score enters a full table only when it beats the tenth.
int16_t place_high_score(highscoretabletype& table, uint32_t newscore);

// Replaces HSCR.DAT whole with `table`: writes HSCR.NEW, puts it on the
// disk and renames it over HSCR.DAT. 1 when done; 0 when any step failed,
// and then HSCR.DAT is as it was and HSCR.NEW is gone.
char write_high_score_table(const highscoretabletype& table);

// Enters `newscore` under `name` into HSCR.DAT as the file is now, with
// HSCR.LCK locked from the reading of the table to its replacement: the
// table is read again, the score placed in it and the table written back,
// so that entries another copy of the game stored meanwhile stay. 1 when
// the file now holds the entry; 0 when the score no longer enters the table
// (nothing is written) or the lock or the write failed.
char store_high_score(uint32_t newscore, const char* name);

}  // namespace zelbrock

// A program for the virtual PC: its entry, and what the PC, its fronts and
// the launcher must know of it. The program hands this over as data
// (shell/program_info.hpp), as a DOS program ships its files and the
// settings of a key mapper for it: nothing below knows the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pc {

// The program's main().
using Program = void (*)();

// The size a data file has by its format, from its first two bytes (a
// font's or a picture's width and height), and what it is by them ("a font
// of 6 x 6"), for the message.
struct DataFileShape {
  std::uint64_t least = 0, most = 0;  // in bytes
  std::string what;
};
// The program's rule for its data files: no shape for a name it has no
// rule for.
using DataFileSize = std::optional<DataFileShape> (*)(const std::string& name,
                                                      std::uint8_t first, std::uint8_t second);

// A file the program saves, and the files it uses only on the way there:
// written and renamed over it, or locked around its update.
struct SavedFile {
  std::string name;
  std::vector<std::string> companions;
};

// What a game pad's face buttons type, as a key mapper for the program has
// them: the character of the key each one holds down (0 for none). The
// D-pad and the stick are the arrows, Start is Enter and Back is Esc, for
// every program.
struct PadButtons {
  char a = 0, b = 0, x = 0;
};

// One of the program's controls, which a player may send with keys and pad
// controls of their own, as a key mapper's action: the PC key it is, named
// as a script names a key ("Left", "PgUp", "x", "P": docs/headless.md),
// with the name a settings file gives it and the words a settings screen
// shows. A PC key is one action at most.
struct KeyAction {
  std::string id;     // "move_left"
  std::string label;  // "Move left"
  std::string key;    // "Left"
  bool operator==(const KeyAction&) const = default;
};
// The moments of a run that a viewer of a replay steps between, as the
// program tells them: a new turn (a piece to play), a round begun, a round
// over. They mean nothing to the PC; a viewer seeks to them.
enum class Moment : std::uint8_t { kTurn, kRoundBegan, kRoundOver };
using MomentListener = void (*)(Moment moment);

struct ProgramInfo {
  // The files the program reads from its data directory, by the names it
  // opens them with: a directory holding any of them is a data directory
  // (launch/file_places.hpp), and each one missing is named on stderr.
  std::vector<std::string> data_files;
  // The size each data file has by its format, checked as it is opened.
  DataFileSize data_file_size = nullptr;
  // The files the program saves and those it writes or locks on the way,
  // so that a lost save is named by what was lost (file_messages.hpp).
  std::vector<SavedFile> saved_files;
  // The program's controls, for --help: the keyboard's and the mouse's,
  // and (where a front has pads) the pads'.
  std::string controls, pad_controls;
  PadButtons pad;
  // The controls a player may bind (the keyboard's game and menu keys the
  // help lists), in the order a settings screen shows them.
  std::vector<KeyAction> actions;
  // The most characters the program keeps of a text typed at its prompts,
  // so that a front's own text field (the page's, on a phone) takes no more.
  int text_length = 0;
  // The keys the program takes with Alt, by their characters ("p" for
  // Alt+P): a front whose host takes the Alt combinations for itself (a
  // browser) keeps these from it.
  std::string alt_keys;
  // Called when a run has ended and the PC has given back the program's
  // heap (release_heap): the program forgets its own pointers into it, as
  // a program loaded afresh has none, so that it can run again in the same
  // process (the page's scripted runs, tests).
  void (*heap_released)() = nullptr;
  // Called before the program runs again from power-on in the same process
  // (a viewer seeking back): all it keeps between calls of its entry goes
  // back to how a program loaded afresh has it.
  void (*reloaded)() = nullptr;
  // Makes the program tell `listener` of its moments from now on.
  void (*tell_moments)(MomentListener listener) = nullptr;
  // What the program calls a turn ("piece"), for a viewer's keys and help.
  std::string turn_name = "turn";
};

}  // namespace pc

#include "shell/program_info.hpp"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "machine/services.hpp"
#include "media/font.hpp"
#include "scores/high_score_file.hpp"
#include "shell/moments.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

namespace {
// Whether `name` ends with `suffix` (lower case), in any case.
bool ends_with(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[name.size() - suffix.size() + i]);
    if (std::tolower(c) != suffix[i]) return false;
  }
  return true;
}

// The sizes of the data files by their formats (font.hpp, picture_file.hpp):
// a font is its two size bytes and 256 glyphs of w * h bits, 32 * w * h
// bytes, with the one byte of padding save_font adds or without it; a
// picture its two size bytes and w * h pixels.
std::optional<pc::DataFileShape> data_file_size(const std::string& name, uint8_t w, uint8_t h) {
  const std::string size = std::to_string(w) + " x " + std::to_string(h);
  if (ends_with(name, ".blf")) {
    const uint64_t stream = 2 + 32ull * w * h;
    return pc::DataFileShape{stream, stream + 1, "a font of " + size};
  }
  if (ends_with(name, ".pic")) {
    const uint64_t pixels = 2 + uint64_t(w) * h;
    return pc::DataFileShape{pixels, pixels, "a picture of " + size};
  }
  return std::nullopt;
}
}  // namespace

pc::ProgramInfo program_info() {
  pc::ProgramInfo info;
  info.data_files = {"6x6.blf",    "scrib.blf",  "BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC",
                     "CHUNK3.PIC", "CHUNK4.PIC", "CHUNK5.PIC", "CHUNK6.PIC", "CHUNK7.PIC",
                     "CHUNK8.PIC", "backg1.pic", "backg2.pic", "backg3.pic", "POINTER.PIC"};
  info.data_file_size = data_file_size;
  info.saved_files = {{kHighScoreFile, {kNewHighScoreFile, kHighScoreLockFile}}};
  info.controls =
      "Controls in the game (keyboard, or mouse):\n"
      "  Left, Right        move the piece         (move the mouse left, right)\n"
      "  Up, PgUp, x        turn it clockwise      (right button)\n"
      "  Home, z            turn it the other way  (left button)\n"
      "  Down               drop it one row        (move the mouse down)\n"
      "  Space, P, Alt+P    pause; any key goes on\n"
      "  Esc                end the game\n"
      "In the menus and boxes: the arrows and Enter, or click (release over an option\n"
      "in the menus); n, a, o choose a style; Esc at the name prompt keeps the entry\n"
      "with an empty name; on the high-score screen any key or button goes back.\n\n";
  info.pad_controls =
      "Game pads: D-pad or left stick = the arrows, A = x (turn clockwise),\n"
      "B = z (turn the other way), X = P (pause), Start = Enter, Back = Esc.\n\n";
  info.pad = {'x', 'z', 'P'};
  // Every key the game and its menus read, a line each, as a player may
  // move them to keys of their own; the arrows serve the menus too.
  info.actions = {
      {"move_left", "Move left", "Left"},
      {"move_right", "Move right", "Right"},
      {"turn_clockwise", "Turn clockwise", "Up"},
      {"turn_clockwise_pgup", "Turn clockwise", "PgUp"},
      {"turn_clockwise_x", "Turn clockwise", "x"},
      {"turn_back", "Turn the other way", "Home"},
      {"turn_back_z", "Turn the other way", "z"},
      {"drop", "Drop one row", "Down"},
      {"pause", "Pause", "Space"},
      {"pause_p", "Pause", "P"},
      {"end_game", "End the game", "Esc"},
      {"choose", "Choose", "Enter"},
      {"style_normal", "Normal style", "n"},
      {"style_accelerating", "Accelerating style", "a"},
      {"style_odd_piece", "Odd Piece style", "o"},
  };
  info.text_length = kMaxNameLength;  // the name prompt's, the only one
  info.alt_keys = "p";  // Alt+P pauses
  // The font slots are the only long-lived pointers into the heap; a
  // program loaded afresh finds them empty.
  info.heap_released = [] {
    font = font2 = nullptr;
    xfontsize = yfontsize = xfontsize2 = yfontsize2 = 0;
  };
  // Every global of the game starts at zero when the program is loaded.
  info.reloaded = [] {
    font = font2 = nullptr;
    xfontsize = yfontsize = xfontsize2 = yfontsize2 = 0;
    std::memset(map, 0, sizeof map);
    activeshape = shapetype{};
    score = 0;
    lines_cleared = level = starting_level = 0;
    game_style = 0;
    starting_delay = delay_size = 0.0;
    zerox = zeroy = 0;
    std::memset(chunkpic, 0, sizeof chunkpic);
    std::memset(backgpic, 0, sizeof backgpic);
    mousediff = vectortype{};
  };
  info.tell_moments = tell_moments;
  info.turn_name = "piece";
  return info;
}

}  // namespace zelbrock

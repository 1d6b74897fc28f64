// The window's settings screen (F1, or a pad's Guide button): the player's
// keys and pad controls for each of the program's actions, how the picture
// is shown, the keyboard's typematic delay and rate, and "back to
// defaults". Drawn by the front over the dimmed picture in its own font
// (front/window/font.hpp), as the focus pause is, never into video memory;
// the PC stands still while it is open (the front holds it, as in the focus
// pause), so the program cannot tell.
//
// Driven by the keyboard (arrows choose and change, Enter binds a key or
// changes a value, Delete takes an action's keys and pad controls away, Esc
// or F1 closes), the mouse (a click does what Enter does, the right button
// what Delete does or changes a value the other way, the wheel scrolls) and
// a pad (the D-pad and stick choose and change, A is Enter, X is Delete, B,
// Back, Start and Guide close). To bind, choose an action and press Enter,
// then the key or pad control: a key bound to another action is said and
// refused; F1 or a click gives up, and so does waiting for 8 seconds.
//
// It edits the front's Settings in place; the front shows a new picture
// mode at once and applies the rest when the screen closes. Pure logic on
// the 320 x 200 image, unit tested without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/settings.hpp"

namespace front {

class SettingsScreen {
 public:
  static constexpr std::uint64_t kCaptureNs = 8'000'000'000;
  // The list's place on the 320 x 200 image: rows of the font's height.
  static constexpr int kListTop = 13, kListRows = 16;

  explicit SettingsScreen(Settings& settings);

  // A host key pressed, by its place's code (front/bindings.hpp); `repeat`
  // for the host's own repeat of a held key, which only moves the choice.
  void key(std::string_view code, bool repeat, std::uint64_t real_ns);
  // A pad control pressed (front/bindings.hpp's numbering).
  void pad(int control, std::uint64_t real_ns);
  // A click at (x, y) of the image.
  void click(int x, int y, bool right_button);
  // The wheel turned by `steps` (positive: away from the player, up).
  void wheel(int steps);
  // Gives up a capture that has waited too long; true when that changed what
  // the screen shows.
  bool tick(std::uint64_t real_ns);

  bool closed() const { return closed_; }
  bool capturing() const { return capture_.has_value(); }
  // The screen over a 320 x 200 0xAARRGGBB image.
  void draw(std::uint32_t* image) const;

  // What the screen shows, for tests and the draw: a row's text, the
  // chosen row, the line under the list.
  struct Row {
    std::string label, key, value;
    bool heading = false;
  };
  std::vector<Row> rows() const;
  int chosen() const { return chosen_; }
  const std::string& message() const { return message_; }

 private:
  enum class Kind { kPicture, kScanlines, kDelay, kRate, kHeading, kAction, kDefaults, kClose };
  struct Item {
    Kind kind;
    int action = -1;
  };
  void choose(int index);
  void step_choice(int by);
  void change(int by);  // a value row: the next or previous value
  void activate();
  void clear();
  void close() { closed_ = true; }
  void start_capture(std::uint64_t real_ns);
  void bind_key(std::string_view code);
  void bind_pad(int control);
  void said(const Bindings::Result& result, const std::string& what);
  std::string hint() const;
  std::string value_of(const Item& item) const;

  Settings& settings_;
  std::vector<Item> items_;
  int chosen_ = 0;
  int scroll_ = 0;
  std::string message_;
  struct Capture {
    int action;
    std::uint64_t until_ns;
  };
  std::optional<Capture> capture_;
  bool closed_ = false;
};

}  // namespace front

// The window front (SDL2): shows the mode-13h screen in a window, feeds the
// host's keyboard and mouse to the PC's keyboard and mouse driver, and paces
// the emulated clock against real time so that the program runs at the
// virtual PC's speed and leaves the host's CPU nearly idle.
//
// The machine calls it (front.hpp): open_display/close_display on mode sets,
// sync when the emulated clock reaches the wake time sync returned last,
// wait_for_input when the program waits for a key. run_window (window.cpp)
// owns it for the run.
//
// Host keys, never seen by the PC: Alt+Enter and F11 toggle fullscreen, F12
// writes a screenshot (zelbrock-0001.png, ...) to the screenshot directory
// (file_places.hpp), Ctrl+F10 captures the mouse (relative motion only) and
// releases it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/front.hpp"
#include "pc/window_image.hpp"
#include "pc/window_pacing.hpp"
#include "pc/window_view.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseButtonEvent;
struct SDL_WindowEvent;

namespace pc {

class WindowFront : public Front {
 public:
  // sync is asked for again after this much emulated time: input reaches the
  // program within about a millisecond and the host sleeps in between.
  static constexpr std::uint64_t kSyncStepNs = 1'500'000;
  // Presents at most this often when the display does not pace them (vsync).
  static constexpr std::uint64_t kUnpacedPresentNs = 1'000'000'000 / 70;
  // Paced sleeps: none shorter than this, and events pumped at least this often.
  static constexpr std::uint64_t kMinSleepNs = 200'000;
  static constexpr std::uint64_t kMaxSleepStepNs = 4'000'000;
  // How long a key press waits for the host's text event with its character.
  static constexpr std::uint64_t kTextWaitNs = 30'000'000;

  struct Stats {
    std::uint64_t presents = 0, syncs = 0, clock_jumps = 0;
    std::uint64_t real_ns = 0;  // since start_clock
    std::string renderer;
  };

  WindowFront();
  ~WindowFront() override;
  WindowFront(const WindowFront&) = delete;
  WindowFront& operator=(const WindowFront&) = delete;

  // Called by run_window right after power-on: the emulated clock's present
  // time is real time now.
  void start_clock();

  bool open_display() override;
  void close_display() override;
  std::uint64_t sync(std::uint64_t now_ns) override;
  void wait_for_input() override;

  Stats stats() const;

 private:
  struct CursorState {
    bool visible = false;
    int x = 0, y = 0;  // screen pixels
    bool operator==(const CursorState&) const = default;
  };
  struct PendingKey {  // a key press waiting for its text event
    int sdl_scancode;
    std::uint8_t scan_code;
    std::uint16_t mods;
    std::int32_t keycode;
    std::uint64_t real_ns;
  };

  static std::uint64_t real_now();
  void destroy_window();
  void create_renderer();
  bool create_textures();

  // Events.
  void pump();
  void wait_for_event(std::uint64_t real_deadline);
  void sleep_until(std::uint64_t real_deadline);
  void handle(const SDL_Event& event);
  void on_window_event(const SDL_WindowEvent& event);
  void on_key_down(const SDL_KeyboardEvent& event);
  void on_key_up(const SDL_KeyboardEvent& event);
  void on_text(const char* utf8);
  void on_motion(const SDL_MouseMotionEvent& event);
  void on_button(const SDL_MouseButtonEvent& event);
  bool take_host_key(int sdl_scancode, std::uint16_t mods);
  void press(std::uint8_t scan_code, std::optional<std::uint16_t> word);
  void flush_pending_key();
  void release_everything();
  void match_lock_keys();

  // Mouse.
  ViewRect window_view() const;
  void place_pointer(int wx, int wy);
  void toggle_capture();

  // Presenting.
  CursorState cursor_state() const;
  void maybe_present(std::uint64_t real_ns);
  void present(const CursorState& cursor);
  void toggle_fullscreen();
  void save_screenshot();

  bool video_ready_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;     // 320 x 200, streaming
  SDL_Texture* prescaled_ = nullptr;  // the whole-number upscale, a render target
  Prescale prescale_{0, 0};
  std::uint32_t texture_format_ = 0;
  bool sharp_prescale_ = false;  // integer upscale, then a smooth one
  int max_texture_w_ = 0, max_texture_h_ = 0;
  std::uint64_t present_interval_ns_ = kUnpacedPresentNs;

  // What was presented last, to present again only on a change.
  std::vector<std::uint8_t> last_frame_;
  std::uint32_t last_dac_generation_ = 0;
  CursorState last_cursor_;
  bool force_present_ = true;
  std::uint64_t next_check_ns_ = 0;  // real time of the next change check
  bool unchecked_ = true;            // the image may have changed since
  ColourTable colours_{};
  std::uint32_t colours_generation_ = 0;
  bool colours_valid_ = false;
  std::vector<std::uint32_t> image_;

  // Keyboard.
  std::array<bool, 512> host_down_{};  // by SDL scancode: down and given to the PC
  std::array<bool, 512> host_taken_{};  // by SDL scancode: a host key, down
  std::array<std::uint8_t, 128> pc_down_{};  // by PC scan code: host keys holding it
  std::optional<PendingKey> pending_;
  bool swallow_text_ = false;  // the text event of a host key repeat, or of a key that typed no text

  // Mouse.
  MickeyCounter mickeys_;
  std::optional<MickeyPoint> last_pointer_;  // where the host's pointer was
  std::uint16_t buttons_ = 0;
  bool captured_ = false;

  Pacer pacer_;
  std::uint64_t real_start_ns_ = 0;
  std::uint64_t idle_clock_ns_ = ~std::uint64_t(0);  // the clock when a key wait ended
  Stats stats_;
};

}  // namespace pc

// VGA adapter: video memory at segment A000h, the DAC (colour table) and the
// video BIOS (INT 10h) services the program uses.
//
// Hardware reference: in mode 13h (19) the 320 x 200 screen is 64000 bytes of
// the 64 KiB segment at A000:0000, one byte per pixel, rows without gaps. The
// DAC holds 256 entries of three 6-bit values; port 3C8h sets the write index,
// 3C7h the read index, and 3C9h reads or writes red, green, blue in turn, the
// index moving on after blue. Writes keep only the low six bits. Setting a
// mode through INT 10h AH=00h clears video memory and, for mode 13h, loads
// the default colour table (vga_default_palette.txt).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;
inline constexpr int kVideoSegmentBytes = 65536;

// The monitor's refresh in mode 13h: a 25.175 MHz dot clock and 800 x 449
// dots a frame, 125875 / 1796 = 70.086 retraces a second. Retrace n (the
// first at power-on) falls at n x 1796e9 / 125875 emulated nanoseconds, the
// moment a video of the run shows its picture.
inline constexpr std::uint64_t kRetracesPerSecond = 125875, kSecondsPerRetraces = 1796;
inline constexpr std::uint64_t retrace_ns(std::uint64_t n) {
  return std::uint64_t((unsigned __int128)n * kSecondsPerRetraces * 1'000'000'000 /
                       kRetracesPerSecond);
}
// The retraces from power-on up to and including `ns`.
inline constexpr std::uint64_t retraces_by(std::uint64_t ns) {
  constexpr unsigned __int128 per = kSecondsPerRetraces * 1'000'000'000ull;
  return std::uint64_t(((unsigned __int128)(ns + 1) * kRetracesPerSecond + per - 1) / per);
}

// The A000h segment. Static storage, so its address is fixed for the run and
// can initialise the program's frame-buffer pointer before anything runs.
extern std::uint8_t video_memory[kVideoSegmentBytes];

struct DacEntry {
  std::uint8_t red = 0, green = 0, blue = 0;  // 0..63 each
  bool operator==(const DacEntry&) const = default;
};
using DacTable = std::array<DacEntry, 256>;

// The standard VGA BIOS default table loaded with mode 13h.
const DacTable& default_dac_table();

// Converts a 6-bit DAC value to 8-bit colour for presenting.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

class Vga {
 public:
  static constexpr std::uint8_t kMode13h = 19;
  static constexpr std::uint8_t kTextMode80x25 = 3;

  // Power-on state: text mode 3, video memory and DAC cleared.
  void reset();

  // INT 10h AH=00h. Returns false, and changes nothing, for a mode this VGA
  // does not emulate (graphics modes other than 13h). The caller decides
  // whether a display can show the mode before calling.
  bool set_mode(std::uint8_t mode);
  static bool is_supported_mode(std::uint8_t mode);
  static bool is_graphics_mode(std::uint8_t mode) { return mode == kMode13h; }
  // INT 10h AH=0Fh.
  std::uint8_t mode() const { return mode_; }

  // INT 10h AX=1010h: one DAC entry; each value keeps its low six bits.
  void set_dac_entry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // INT 10h AH=02h, page 0.
  void set_text_cursor(std::uint8_t row, std::uint8_t column);
  std::uint8_t cursor_row() const { return cursor_row_; }
  std::uint8_t cursor_column() const { return cursor_column_; }

  // Ports 3C7h, 3C8h, 3C9h.
  void write_port(std::uint16_t port, std::uint8_t value);
  std::uint8_t read_port(std::uint16_t port);

  const DacTable& dac() const { return dac_; }
  // Bumped on every change of the DAC, so a front can tell when to present.
  std::uint32_t dac_generation() const { return dac_generation_; }

 private:
  std::uint8_t mode_ = kTextMode80x25;
  DacTable dac_{};
  std::uint32_t dac_generation_ = 0;
  std::uint8_t write_index_ = 0, write_component_ = 0;
  std::uint8_t read_index_ = 0, read_component_ = 0;
  std::uint8_t cursor_row_ = 0, cursor_column_ = 0;
};

}  // namespace pc

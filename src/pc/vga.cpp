/*
 * Holds the emulated video memory, the colour table and the port state that walks through it. A
 * BIOS call replaces one whole entry, while the ports change it a component at a time. Each path
 * that may alter the table also raises the DAC generation, which a front compares with the value
 * it last drew.
 */
#include "pc/vga.hpp"

#include <cstring>

namespace pc {

std::uint8_t video_memory[kVideoSegmentBytes];

namespace {
constexpr DacTable make_default_table() {
  constexpr std::uint8_t values[256][3] = {
#include "vga_default_palette.inc"
  };
  DacTable table{};
  for (int i = 0; i < 256; ++i) table[i] = {values[i][0], values[i][1], values[i][2]};
  return table;
}
constexpr DacTable kDefaultTable = make_default_table();
}  // namespace

const DacTable& default_dac_table() { return kDefaultTable; }

void Vga::reset() {
  *this = Vga{};
  // The segment is static storage outside the object, so the assignment above leaves it untouched.
  std::memset(video_memory, 0, sizeof video_memory);
  ++dac_generation_;
}

bool Vga::is_supported_mode(std::uint8_t mode) {
  return mode <= 3 || mode == 7 || mode == kMode13h;
}

bool Vga::set_mode(std::uint8_t mode) {
  if (!is_supported_mode(mode)) return false;
  mode_ = mode;
  std::memset(video_memory, 0, sizeof video_memory);
  // Text modes keep whatever colours the table held.
  if (mode == kMode13h) dac_ = kDefaultTable;
  cursor_row_ = cursor_column_ = 0;
  ++dac_generation_;
  return true;
}

void Vga::set_dac_entry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  dac_[index] = {static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                 static_cast<std::uint8_t>(b & 63)};
  ++dac_generation_;
}

void Vga::set_text_cursor(std::uint8_t row, std::uint8_t column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void Vga::write_port(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C7:
      read_index_ = value;
      read_component_ = 0;
      break;
    case 0x3C8:
      write_index_ = value;
      write_component_ = 0;
      break;
    case 0x3C9: {
      DacEntry& e = dac_[write_index_];
      std::uint8_t v = value & 63;
      if (write_component_ == 0) e.red = v;
      else if (write_component_ == 1) e.green = v;
      else e.blue = v;
      // The index moves on after blue: writing 5 to 3C8h and then six bytes to 3C9h fills entries
      // 5 and 6. Being eight bits wide, it wraps from 255 to 0.
      if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;
      }
      ++dac_generation_;
      break;
    }
    default:
      break;
  }
}

std::uint8_t Vga::read_port(std::uint16_t port) {
  if (port != 0x3C9) return 0xFF;
  const DacEntry& e = dac_[read_index_];
  std::uint8_t v = read_component_ == 0 ? e.red : read_component_ == 1 ? e.green : e.blue;
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_index_;
  }
  return v;
}

}  // namespace pc

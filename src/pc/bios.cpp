#include "pc/bios.hpp"

#include <cstdio>

#include "pc/costs.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {
Machine& m() { return machine(); }
}  // namespace

void int10_set_mode(std::uint8_t mode) {
  charge(cost::mode_set_ns);
  Machine& pc = m();
  if (!Vga::is_supported_mode(mode)) return;
  bool was_graphics = Vga::is_graphics_mode(pc.vga.mode());
  if (Vga::is_graphics_mode(mode)) {
    if (!was_graphics && !(pc.front && pc.front->open_display())) return;
  } else if (was_graphics && pc.front) {
    pc.front->close_display();
  }
  pc.vga.set_mode(mode);
}

std::uint8_t int10_get_mode() {
  charge(cost::video_call_ns);
  return m().vga.mode();
}

void int10_set_dac_entry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  charge(cost::video_call_ns);
  m().vga.set_dac_entry(index, r, g, b);
}

void int10_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  charge(cost::video_call_ns);
  if (page == 0) m().vga.set_text_cursor(row, column);
}

std::uint16_t int16_read_key() {
  charge(cost::keyboard_call_ns);
  Machine& pc = m();
  while (!pc.keyboard.has_key()) {
    pc.front->wait_for_input();
    catch_up();
  }
  return *pc.keyboard.pop();
}

bool int16_key_available() {
  charge(cost::keyboard_call_ns);
  return m().keyboard.has_key();
}

std::uint8_t int16_shift_state() {
  charge(cost::keyboard_call_ns);
  return m().keyboard.shift_state();
}

void int16_set_typematic(std::uint8_t rate, std::uint8_t delay) {
  charge(cost::keyboard_call_ns);
  m().keyboard.set_typematic(rate, delay);
}

void int09() {
  charge(cost::keyboard_call_ns);
  m().keyboard.rerun_interrupt_handler();
}

void int21_write_char(std::uint8_t c) {
  charge(cost::dos_output_ns);
  std::fputc(c, stdout);
  std::fflush(stdout);
}

MouseRegisters int33_other(MouseRegisters in) {
  MouseDriver& mouse = m().mouse;
  MouseRegisters out = in;
  switch (in.ax) {
    case 0x00: {
      int buttons = mouse.reset();
      out.ax = 0xFFFF;
      out.bx = std::uint16_t(buttons);
      break;
    }
    case 0x01: mouse.show(); break;
    case 0x02: mouse.hide(); break;
    case 0x04: mouse.set_position(std::int16_t(in.cx), std::int16_t(in.dx)); break;
    case 0x07: mouse.set_horizontal_limits(std::int16_t(in.cx), std::int16_t(in.dx)); break;
    case 0x08: mouse.set_vertical_limits(std::int16_t(in.cx), std::int16_t(in.dx)); break;
    case 0x1F: out.ax = mouse.disable(); break;
    case 0x20: mouse.enable(); out.ax = 0x20; break;
    default: break;
  }
  return out;
}

void outportb(std::uint16_t port, std::uint8_t value) {
  charge(cost::port_io_ns);
  Machine& pc = m();
  if (port >= 0x3C7 && port <= 0x3C9) pc.vga.write_port(port, value);
  else if (port == 0x40 || port == 0x43) pc.timer.write_port(port, value, pc.clock.now_ns());
}

std::uint8_t inportb(std::uint16_t port) {
  charge(cost::port_io_ns);
  Machine& pc = m();
  if (port == 0x60) return pc.keyboard.port60();
  if (port == 0x3C9) return pc.vga.read_port(port);
  if (port == 0x40) return pc.timer.read_port(port, pc.clock.now_ns());
  return 0xFF;
}

void disable_interrupts() { charge(cost::port_io_ns); }
void enable_interrupts() { charge(cost::port_io_ns); }

namespace {
std::uint8_t bios_data_byte(std::uint16_t offset) {
  Machine& pc = m();
  std::uint64_t now = pc.clock.now_ns();
  auto byte_of = [](std::uint32_t v, int n) { return std::uint8_t(v >> (8 * n)); };
  switch (offset) {
    case 0x17: return pc.keyboard.shift_state();
    case 0x49: return pc.vga.mode();
    case 0x4A: return pc.vga.mode() == Vga::kMode13h ? 40 : 80;  // text columns
    case 0x6C: case 0x6D: case 0x6E: case 0x6F:
      return byte_of(pc.timer.ticks(now), offset - 0x6C);
    case 0x70: return pc.timer.midnights(now) != 0 ? 1 : 0;
    default: return 0;
  }
}

std::uint8_t memory_byte(std::uint32_t linear) {
  if (linear >= 0x400 && linear < 0x500) return bios_data_byte(std::uint16_t(linear - 0x400));
  if (linear >= 0xA0000 && linear < 0xB0000) return video_memory[linear - 0xA0000];
  return 0;
}
}  // namespace

std::uint16_t peek_memory(std::uint32_t linear) {
  charge(cost::memory_read_ns);
  return std::uint16_t(memory_byte(linear) | (memory_byte(linear + 1) << 8));
}

std::uint8_t peekb(std::uint16_t segment, std::uint16_t offset) {
  charge(cost::memory_read_ns);
  return memory_byte((std::uint32_t(segment) << 4) + offset);
}

}  // namespace pc

// The interrupt services, ports and memory of the virtual PC, as a DOS
// program reaches them. Each call charges its cost to the emulated clock.
// The program's machine services (src/machine) are thin calls into these.
#pragma once

#include <cstdint>

#include "pc/costs.hpp"
#include "pc/machine.hpp"

namespace pc {

// --- video BIOS, INT 10h -----------------------------------------------------
// AH=00h: sets the mode; a graphics mode needs the front's display and fails
// (the mode stays) when none can be opened.
void int10_set_mode(std::uint8_t mode);
std::uint8_t int10_get_mode();                                             // AH=0Fh
void int10_set_dac_entry(std::uint8_t index, std::uint8_t r, std::uint8_t g,
                         std::uint8_t b);                                  // AX=1010h
void int10_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // AH=02h

// --- keyboard BIOS, INT 16h, and the keyboard interrupt ----------------------
std::uint16_t int16_read_key();         // AH=00h: waits for a key, takes it
bool int16_key_available();             // AH=01h
std::uint8_t int16_shift_state();       // AH=02h
void int16_set_typematic(std::uint8_t rate, std::uint8_t delay);  // AX=0305h, BL, BH
void int09();                           // the keyboard interrupt handler, run by software

// --- DOS, INT 21h --------------------------------------------------------------
void int21_write_char(std::uint8_t c);  // AH=02h: one character to standard output

// --- mouse driver, INT 33h ------------------------------------------------------
struct MouseRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
// Dispatches on AX as the driver does; returns the registers it leaves.
// Inline below for the two functions programs poll in their loops.
inline MouseRegisters int33(MouseRegisters in);

// --- ports and memory -----------------------------------------------------------
void outportb(std::uint16_t port, std::uint8_t value);
std::uint8_t inportb(std::uint16_t port);
void disable_interrupts();
void enable_interrupts();
// The 16-bit word at segment:offset (BIOS data area, video memory; other
// memory reads as 0).
inline std::uint16_t peek(std::uint16_t segment, std::uint16_t offset);
std::uint8_t peekb(std::uint16_t segment, std::uint16_t offset);

// --- inline: the tick count's low word -------------------------------------------
// Programs poll it about once per emulated microsecond while they wait for a
// tick (the calibration, the high-score screen's frames), so a read of it is
// inlined into the caller: the cost charged, then the timer's kept tick.
inline constexpr std::uint32_t kTickCountAddress = 0x400 + 0x6C;  // 0040:006Ch

inline std::uint16_t read_tick_word() {
  charge(cost::memory_read_ns);
  Machine& pc = machine();
  return std::uint16_t(pc.timer.ticks(pc.clock.now_ns()));
}

// peek of any other address.
std::uint16_t peek_memory(std::uint32_t linear);

inline std::uint16_t peek(std::uint16_t segment, std::uint16_t offset) {
  const std::uint32_t linear = (std::uint32_t(segment) << 4) + offset;
  if (linear == kTickCountAddress) return read_tick_word();
  return peek_memory(linear);
}

// --- inline: the mouse driver's status and motion counters -----------------------
// The play loop calls the driver four times a pass and the dialogs' loops
// about as often, so these two are answered in the caller; the rest of the
// driver's functions go through int33_other.
MouseRegisters int33_other(MouseRegisters in);

inline MouseRegisters int33(MouseRegisters in) {
  charge(cost::mouse_call_ns);
  MouseDriver& mouse = machine().mouse;
  if (!mouse.installed()) return in;  // no driver: the vector points at an IRET
  if (in.ax == 0x03) {
    const MouseDriver::Status s = mouse.status(machine().clock.now_ns());
    return {in.ax, s.buttons, std::uint16_t(s.x), std::uint16_t(s.y)};
  }
  if (in.ax == 0x0B) {
    const MouseDriver::Motion motion = mouse.read_motion();
    return {in.ax, in.bx, std::uint16_t(motion.dx), std::uint16_t(motion.dy)};
  }
  return int33_other(in);
}

}  // namespace pc

// The interrupt services, ports and memory of the virtual PC, as a DOS
// program reaches them. Each call charges its cost to the emulated clock.
// The program's machine services (src/machine) are thin calls into these.
#pragma once

#include <cstdint>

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
MouseRegisters int33(MouseRegisters in);

// --- ports and memory -----------------------------------------------------------
void outportb(std::uint16_t port, std::uint8_t value);
std::uint8_t inportb(std::uint16_t port);
void disable_interrupts();
void enable_interrupts();
// The 16-bit word at segment:offset (BIOS data area, video memory; other
// memory reads as 0).
std::uint16_t peek(std::uint16_t segment, std::uint16_t offset);
std::uint8_t peekb(std::uint16_t segment, std::uint16_t offset);

}  // namespace pc

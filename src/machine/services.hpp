// The machine services: thin calls into the PC's mouse driver, keyboard,
// clock tick and video BIOS. None checks anything or reports an error.
//
// Callers: the play loop reads the mouse motion (readmousediff) and buttons;
// the dialogs read the buttons and pointer and show or hide the driver's
// cursor; main() saves, sets and restores the video mode, seeds rand() and
// calibrates the fall timing with counter(); the high-score screen times its
// frames with counter(). The rest is library the game never calls; of it,
// the colour-table operations of graphics/palette.hpp use outportb and
// set_dac_register. initialize_graphics, which sets colours through
// palette(), is declared with them.
#pragma once

#include <cstdint>

#include "machine/geoclass.hpp"
#include "pc/bios.hpp"

namespace zelbrock {

// Mouse motion of the latest readmousediff(): x1 = y1 = 0, x2 = deltax and
// y2 = deltay the mickeys moved since the previous call (right and down
// positive).
extern vectortype mousediff;

// The mode-19 frame buffer, A000:0000: 320 x 200 bytes, fixed for the run.
unsigned char* frame_buffer();

// --- used by the game ----------------------------------------------------------
void readmousediff();            // INT 33h/0Bh into mousediff
char buttonpressed();            // INT 33h/03h: bit 0 left, 1 right, 2 middle
int16_t mousex();                // INT 33h/03h: pointer x in pixels (driver x / 2)
int16_t mousey();                // INT 33h/03h: pointer y
void showmouse(int onoff);       // INT 33h/01h when onoff != 0, else 02h
uint16_t counter();              // low word of the BIOS tick count, 0040:006Ch (inline below)
void initscrn(char mode);        // INT 10h/00h: set the video mode
unsigned char csmode();          // INT 10h/0Fh: the current video mode
void randomize();                // srand() with the low 16 bits of time()
int16_t abs(int16_t value);
inline int16_t peek(uint16_t segment, uint16_t offset) {  // the 16-bit word there
  return int16_t(pc::peek(segment, offset));
}

// --- library, never called by the game -------------------------------------------
// Typematic: delay (mod 4) 250..1000 ms, rate (mod 32) 30..2 repeats a second.
void set_keyboard_rate(unsigned char rate, unsigned char delay);
// A key code or 0; when no key waits, first reruns the keyboard interrupt
// handler on the scan code at port 60h (which repeats a key still latched).
unsigned char readkbd();
char blackcharstatus();          // INT 16h/02h: the shift-state byte
char kbscan();                   // port 60h: the last scan code
void drawchar(unsigned char c);  // INT 21h/02h: one character to standard output
void initmouse();                // INT 33h/00h: reset the driver
char turnoffmouse();             // INT 33h/1Fh: 0x1F when the driver was disabled
void setmousepos(int16_t x, int16_t y);                             // INT 33h/04h
void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // INT 33h/07h, 08h
void locate(char x, char y);     // INT 10h/02h: text cursor to column x, row y
// Reprograms timer channel 0 so that the tick runs `rate` times a second
// (at least 19).
void set_count_rate(int16_t rate);
// OUT: one byte to an I/O port (the VGA's colour registers 3C8h/3C9h, the
// timer's 40h/43h).
void outportb(uint16_t port, unsigned char value);
// INT 10h/1010h: colour `index` of the colour table to r, g, b (0..63 each).
void set_dac_register(unsigned char index, unsigned char r, unsigned char g, unsigned char b);

// Inline, as the tick read under it: the calibration and the high-score
// screen call it about once per emulated microsecond while they wait for a
// tick, so that a call costs the host no more than a compare.
inline uint16_t counter() { return uint16_t(peek(0x0040, 0x006C)); }

}  // namespace zelbrock

/*
 * Turns the services into calls on the virtual PC. Mouse calls go through one helper that puts the
 * function number in AX, and the answers are read from the registers it returns. Pointer x is
 * doubled on the way to the driver and halved on the way back. The state kept here is `mousediff`,
 * which readmousediff() overwrites.
 */
#include "machine/services.hpp"

#include "machine/runtime.hpp"
#include "pc/bios.hpp"
#include "pc/vga.hpp"

namespace zelbrock {

vectortype mousediff;

namespace {
pc::MouseRegisters mouse_call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  pc::MouseRegisters r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  return pc::int33(r);
}
}  // namespace

unsigned char* frame_buffer() { return pc::video_memory; }

void readmousediff() {
  pc::MouseRegisters r = mouse_call(0x000B);
  mousediff.x1 = 0;
  mousediff.y1 = 0;
  mousediff.x2 = mousediff.deltax = int16_t(r.cx);
  mousediff.y2 = mousediff.deltay = int16_t(r.dx);
}

char buttonpressed() { return char(mouse_call(0x0003).bx & 0xFF); }

// The driver's x is signed; shifting keeps its sign.
int16_t mousex() { return int16_t(int16_t(mouse_call(0x0003).cx) >> 1); }

int16_t mousey() { return int16_t(mouse_call(0x0003).dx); }

void showmouse(int onoff) { mouse_call(onoff ? 0x0001 : 0x0002); }

void initscrn(char mode) { pc::int10_set_mode(uint8_t(mode)); }

unsigned char csmode() { return pc::int10_get_mode(); }

void randomize() { srand(unsigned(time(nullptr) & 0xFFFF)); }

int16_t abs(int16_t value) { return value < 0 ? int16_t(-value) : value; }

void set_keyboard_rate(unsigned char rate, unsigned char delay) {
  pc::int16_set_typematic(rate % 32, delay % 4);
}

unsigned char readkbd() {
  if (!kbhit()) pc::int09();
  // Asks again because the handler may have queued nothing, and getch() would then wait for a key.
  return kbhit() ? static_cast<unsigned char>(getch()) : 0;
}

char blackcharstatus() { return char(pc::int16_shift_state()); }

char kbscan() { return char(pc::inportb(0x60)); }

void drawchar(unsigned char c) { pc::int21_write_char(c); }

void initmouse() { mouse_call(0x0000); }

char turnoffmouse() { return char(mouse_call(0x001F).ax & 0xFF); }

void setmousepos(int16_t x, int16_t y) {
  // The reverse of mousex(): pixel 160 goes to the driver as 320.
  mouse_call(0x0004, uint16_t(int16_t(2 * x)), uint16_t(y));
}

void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  mouse_call(0x0007, uint16_t(int16_t(2 * x1)), uint16_t(int16_t(2 * x2)));
  mouse_call(0x0008, uint16_t(y1), uint16_t(y2));
}

void locate(char x, char y) { pc::int10_set_cursor(0, uint8_t(y), uint8_t(x)); }

void outportb(uint16_t port, unsigned char value) { pc::outportb(port, value); }

void set_dac_register(unsigned char index, unsigned char r, unsigned char g, unsigned char b) {
  pc::int10_set_dac_entry(index, r, g, b);
}

void set_count_rate(int16_t rate) {
  // Interrupts stay off until both bytes of the divisor are written, so that no handler runs with
  // the timer half loaded.
  pc::disable_interrupts();
  // A rate of 18 would give 1193180 / 18 = 66287, too large for two bytes; 19 gives 62798, sent as
  // 0x4E and then 0xF5.
  if (rate < 19) rate = 19;
  uint32_t divisor = 1193180u / uint32_t(rate);
  pc::outportb(0x43, 0x34);
  pc::outportb(0x40, uint8_t(divisor & 0xFF));
  pc::outportb(0x40, uint8_t(divisor >> 8));
  pc::enable_interrupts();
}

}  // namespace zelbrock

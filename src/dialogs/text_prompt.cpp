/*
 * Draws the question box once, then runs a blocking key loop in which the buffer, the character
 * count and the drawing position move together, so the echoed line matches the text held so far.
 * The terminating zero is written only after the loop, and the last key read decides between the
 * text and a null pointer.
 */
#include "dialogs/text_prompt.hpp"

#include "dialogs/dialog_draw.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

constexpr int kBackspace = 8, kEnter = 13, kEscape = 27;
constexpr int16_t kMaxTyped = 255;

unsigned char returnstring[kMaxTyped + 1];

}  // namespace

unsigned char* taketext(const char* quote, int16_t length) {
  const int16_t xf = xfontsize, yf = yfontsize;
  const int16_t q = text_width(quote);
  const int16_t quotex = int16_t(160 - q / 2), quotey = 80;
  const int16_t boxx = int16_t(quotex - 4), boxy = int16_t(quotey - 4);
  const int16_t xboxsize = int16_t(q + 4), yboxsize = int16_t(4 * yf + 8);
  const int16_t textx1 = quotex, texty1 = int16_t(quotey + yf + 5);

  box(boxx, boxy, int16_t(boxx + xboxsize), int16_t(boxy + yboxsize), kBlack, kReplace);
  box(boxx, boxy, int16_t(boxx + xboxsize), int16_t(boxy + yboxsize), kWhite, kOutline);
  drawtext(quotex, quotey, quote, kWhite, kReplace);

  unsigned char stringlength = 0;
  int16_t drawx = textx1;
  const int16_t drawy = texty1;
  while (kbhit()) getch();

  // Typed characters are not kept inside the box: with a long limit and a
  // short question they run on past its right border.
  unsigned char keypressed = 0;
  bool fini = false;
  while (!fini) {
    keypressed = static_cast<unsigned char>(getch());
    if (keypressed == kBackspace) {
      if (stringlength > 0) {
        --stringlength;
        drawx = int16_t(drawx - xf);
        // Painting a space in replace mode wipes the echoed cell. The character stays in the
        // buffer, where the next one typed or the final zero overwrites it.
        drawtext(drawx, drawy, " ", kWhite, kReplace);
      }
    } else if (keypressed == kEnter || keypressed == kEscape) {
      fini = true;
    } else if (keypressed == 0) {
      // The second byte has to be consumed here: the scan code 72 of the Up arrow would otherwise
      // be typed as "H".
      getch();  // an extended key types nothing
    } else if (keypressed >= 32 && keypressed <= 126) {
      // With a length of 20 the last character accepted is the 18th; a length of 2 or less accepts
      // none. The 255 cap leaves the buffer's last byte for the zero and keeps the one-byte count
      // from wrapping.
      if (stringlength < kMaxTyped && stringlength < length - 2) {
        returnstring[stringlength++] = keypressed;
        const char typed[2] = {static_cast<char>(keypressed), 0};
        drawtext(drawx, drawy, typed, kWhite, kReplace);
        drawx = int16_t(drawx + xf);
      }
    }
  }

  returnstring[stringlength] = 0;
  if (keypressed == kEscape) return nullptr;
  return returnstring;
}

}  // namespace zelbrock

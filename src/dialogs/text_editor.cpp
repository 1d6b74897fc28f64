#include "dialogs/text_editor.hpp"

#include <cstring>

#include "dialogs/button_row.hpp"
#include "dialogs/dialog_draw.hpp"
#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

constexpr int kBackspace = 8, kEnter = 13;
constexpr int kHome = 71, kLeft = 75, kRight = 77, kEnd = 79, kInsert = 82, kDelete = 83;
constexpr unsigned char kCursorColour = 14;
constexpr int16_t kMaxText = maxstringlength - 1;

unsigned char returnval[maxstringlength];

struct editortype {
  int16_t stringlength;  // characters in the text
  int16_t coffset;       // the cursor counted from the end: 0 there, -stringlength at the start
  int16_t doffset;       // the first character shown
  int16_t displaywidth;  // characters the field shows
  bool insertmode;
  char* drawstring;  // the visible part, padded with spaces
  int16_t textx1, textx2, texty;

  int16_t cursor() const { return int16_t(stringlength + coffset); }
};

// A column in insert mode, a block short of the cell's last column in
// overwrite mode. Drawn by exclusive-or, taken away by filling with black
// just before the text is drawn again.
void cursor_box(const editortype& e, unsigned char colour, char mode) {
  const int16_t cx = int16_t(e.textx1 + (e.cursor() - e.doffset) * xfontsize);
  const int16_t right = e.insertmode ? cx : int16_t(cx + xfontsize - 2);
  box(cx, e.texty, right, int16_t(e.texty + yfontsize - 1), colour, mode);
}

void remove_at(editortype& e, int16_t index) {
  std::memmove(returnval + index, returnval + index + 1, std::size_t(e.stringlength - index - 1));
  --e.stringlength;
  returnval[e.stringlength] = 0;
}

void type_character(editortype& e, unsigned char c) {
  if (e.stringlength >= kMaxText) return;
  const int16_t at = e.cursor();
  if (e.insertmode) {
    std::memmove(returnval + at + 1, returnval + at, std::size_t(e.stringlength - at));
    returnval[at] = c;
    ++e.stringlength;
  } else {
    returnval[at] = c;
    if (e.coffset == 0)
      ++e.stringlength;
    else
      ++e.coffset;
  }
}

void extended_key(editortype& e, int scan) {
  switch (scan) {
    case kHome:
      e.coffset = int16_t(-e.stringlength);
      break;
    case kEnd:
      e.coffset = 0;
      break;
    case kLeft:
      if (e.cursor() > 0) --e.coffset;
      break;
    case kRight:
      if (e.coffset < 0) ++e.coffset;
      break;
    case kInsert:
      e.insertmode = !e.insertmode;
      break;
    case kDelete:  // the cursor keeps its index
      if (e.coffset < 0) {
        remove_at(e, e.cursor());
        ++e.coffset;
      }
      break;
    default:
      break;
  }
}

// Keeps the cursor in view (in overwrite mode on a visible cell), then
// draws the visible part of the text and the cursor.
void scroll_and_redraw(editortype& e) {
  const int16_t c = e.cursor();
  if (e.insertmode && c > e.doffset + e.displaywidth) e.doffset = int16_t(c - e.displaywidth);
  if (!e.insertmode && c > e.doffset + e.displaywidth - 1)
    e.doffset = int16_t(c - e.displaywidth + 1);
  if (c < e.doffset) e.doffset = c;
  for (int16_t i = 0; i < e.displaywidth; ++i) {
    const int16_t at = int16_t(e.doffset + i);
    e.drawstring[i] = at < e.stringlength ? static_cast<char>(returnval[at]) : ' ';
  }
  e.drawstring[e.displaywidth] = 0;
  showmouse(0);
  drawtext(e.textx1, e.texty, e.drawstring, kWhite, kReplace);
  cursor_box(e, kCursorColour, kXor);
  showmouse(1);
}

}  // namespace

unsigned char* taketext(const unsigned char* title, char* buttonused, int numbuttons_arg, ...) {
  const char numbuttons = char(numbuttons_arg);
  const int16_t xf = xfontsize, yf = yfontsize;
  buttonboxtype b{};
  va_list args;
  va_start(args, numbuttons_arg);
  bool memgood = make_buttons(b, numbuttons, args);
  va_end(args);

  unsigned char* underbox = nullptr;
  if (memgood) {
    measure_button_box(b, title);
    const bool with_buttons = numbuttons > 0;
    b.boxy1 = int16_t(100 - (with_buttons ? 3 : 2) * yf);
    b.boxy2 = int16_t(b.boxy1 + (with_buttons ? 6 : 4) * yf - 1);
    underbox = allocate_area(b.boxx1, b.boxy1, b.boxx2, b.boxy2);
    memgood = underbox != nullptr;
  }

  // Out of memory: nothing is shown, and the caller gets the empty text as
  // if Enter had been pressed at once.
  editortype e{};
  if (!memgood) {
    std::memset(returnval, 0, sizeof returnval);
    *buttonused = 0;
  } else {
    get(b.boxx1, b.boxy1, b.boxx2, b.boxy2, underbox);
    draw_button_box(b, title);

    int16_t w = int16_t(b.boxx2 - b.boxx1 - 2 * xf);
    if (xf > 0) w = int16_t(w - w % xf);  // whole cells (no font: no cells)
    e.textx1 = int16_t(160 - w / 2);
    e.textx2 = int16_t(e.textx1 + w);
    e.displaywidth = xf > 0 ? int16_t(w / xf) : 0;
    e.insertmode = true;
    e.drawstring =
        static_cast<char*>(malloc(std::size_t(e.displaywidth < 0 ? 0 : e.displaywidth) + 1));
    e.texty = numbuttons > 0 ? int16_t(b.button[0].y1 - 1.5 * yf) : int16_t(b.boxy2 - 1.5 * yf);

    // The sunken field: dark top and left edge, light bottom and right
    // edge, black inside.
    box(int16_t(e.textx1 - 2), int16_t(e.texty - 2), int16_t(e.textx2 + 1),
        int16_t(e.texty + yf + 1), kDarkEdge, kReplace);
    box(int16_t(e.textx1 - 1), int16_t(e.texty - 1), int16_t(e.textx2 + 2),
        int16_t(e.texty + yf + 2), kLightEdge, kReplace);
    box(int16_t(e.textx1 - 1), int16_t(e.texty - 1), int16_t(e.textx2 + 1),
        int16_t(e.texty + yf + 1), kBlack, kReplace);

    showmouse(1);
    std::memset(returnval, 0, sizeof returnval);
    // Without room for the visible line the box goes away at once, with
    // the empty text; no button ended it, so *buttonused is left alone.

    bool fini = !e.drawstring;
    while (!fini) {
      if (kbhit()) {
        cursor_box(e, kBlack, kReplace);
        const unsigned char keypressed = static_cast<unsigned char>(getch());
        // Hot keys come first, so they cannot be typed; of an extended
        // key only its leading 0 is compared.
        if (int16_t n = button_for_key(b, keypressed); n >= 0) {
          *buttonused = static_cast<char>(n);
          fini = true;
        } else if (keypressed == 0) {
          extended_key(e, getch());
        } else if (keypressed == kBackspace) {
          if (e.cursor() > 0) remove_at(e, int16_t(e.cursor() - 1));
        } else if (keypressed == kEnter) {
          *buttonused = 0;
          fini = true;
        } else if (keypressed >= 32 && keypressed <= 126) {
          type_character(e, keypressed);
        }
        scroll_and_redraw(e);
      }
      // The press chooses; its release is not waited for.
      if (buttonpressed()) {
        int16_t x = mousex();
        int16_t y = mousey();
        if (int16_t n = button_at(b, x, y); n >= 0) {
          *buttonused = static_cast<char>(n);
          fini = true;
        }
      }
    }

    showmouse(0);
    put(b.boxx1, b.boxy1, underbox, kReplace);
  }

  free_buttons(b);
  free(underbox);
  free(e.drawstring);
  return returnval;
}

}  // namespace zelbrock

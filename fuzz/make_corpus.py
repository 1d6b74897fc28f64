#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/:
a few valid files in the game's formats and a few broken ones. Run it from
anywhere; it replaces the files it writes and leaves others alone."""
import os
import random
import struct

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
rng = random.Random(1994)


def put(target, name, data):
    d = os.path.join(top, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def font(w, h, extra=b"\0"):
    bits = bytes(rng.randrange(256) for _ in range(32 * w * h))
    return bytes([w, h]) + bits + extra


def picture(w, h):
    return bytes([w, h]) + bytes(rng.randrange(16, 32) for _ in range(w * h))


# Fonts: as save_font writes them, as load_font reads them, cut short, odd
# sizes. The first byte picks the draw mode (byte % 13: 0..7, 13, -1, -7,
# 127, -128) and the place (byte / 13 % 10).
def fonts(selector, data):
    return bytes([selector]) + data


put("fuzz_font", "6x6", fonts(4, font(6, 6)))
put("fuzz_font", "8x8_no_trailer", fonts(13 * 1 + 0, font(8, 8, b"")))
put("fuzz_font", "6x6_truncated", fonts(13 * 3 + 6, font(6, 6)[:500]))
put("fuzz_font", "1x1", fonts(13 * 2 + 1, font(1, 1)))
put("fuzz_font", "0x9", fonts(13 * 4 + 9, bytes([0, 9])))
put("fuzz_font", "header_only", fonts(13 * 6 + 4, bytes([12, 10])))
put("fuzz_font", "one_byte", fonts(13 * 7 + 2, bytes([6])))
put("fuzz_font", "empty", fonts(13 * 9 + 12, b""))

# Pictures: the first byte picks the buffer (0: 44 bytes, 1: 3002, 2: 122);
# the second the draw mode of put() (byte % 9: 0..7, -1), its place
# (byte / 9 % 8) and the rectangle of erase() (byte / 72 % 4).
CELL, BACKGROUND, POINTER = 0, 1, 2


def draw(mode, place, tiling):
    return mode + 9 * place + 72 * tiling


put("fuzz_picture", "cell_7x6", bytes([CELL, draw(0, 1, 0)]) + picture(7, 6))
put("fuzz_picture", "cell_10x10_too_big", bytes([CELL, draw(4, 2, 1)]) + picture(10, 10))
put("fuzz_picture", "background_60x50", bytes([BACKGROUND, draw(0, 0, 0)]) + picture(60, 50))
put("fuzz_picture", "background_255x255_short",
    bytes([BACKGROUND, draw(6, 3, 2), 255, 255]) + bytes(range(200)))
put("fuzz_picture", "pointer_10x12", bytes([POINTER, draw(4, 3, 3)]) + picture(10, 12))
put("fuzz_picture", "pointer_200x1", bytes([POINTER, draw(1, 5, 1)]) + picture(200, 1))
put("fuzz_picture", "cell_7x6_short", bytes([CELL, draw(5, 6, 2)]) + picture(7, 6)[:22])
put("fuzz_picture", "zero_width", bytes([BACKGROUND, draw(2, 7, 0), 0, 40]))
put("fuzz_picture", "one_byte", bytes([CELL, draw(3, 0, 0), 7]))
put("fuzz_picture", "empty", bytes([BACKGROUND, draw(8, 0, 3)]))


def table(entries, end=b"\r\n"):
    out = b""
    for name, score in entries:
        out += name + end + score + end
    return out


ten = [(b"Player %d" % n, b"%d" % (1000 - 100 * n)) for n in range(10)]
tables = {
    "full": table(ten),
    "four_lf": table(ten[:4], b"\n"),
    "empty": b"",
    "no_last_score": table(ten[:3]) + b"Someone\r\n",
    "no_final_line_end": table(ten[:2])[:-2],
    "long_name": table([(b"N" * 40, b"500"), (b"Short", b"400")]),
    "long_score": table([(b"Big", b"4294967295"), (b"Bigger", b"99999999999999999999")]),
    "twelve": table(ten + [(b"Extra", b"50"), (b"More", b"40")]),
    "ctrl_z": table(ten[:2]) + b"\x1agarbage\r\n",
    "signs": table([(b"Minus", b"-5"), (b"Spaces", b"   77"), (b"Letters", b"12ab")]),
    "binary": bytes(rng.randrange(256) for _ in range(120)),
}
for name, data in tables.items():
    put("fuzz_high_score_screen", name, data)
scores = {"full": 950, "four_lf": 0, "empty": 0, "no_last_score": 2000, "no_final_line_end": 5,
          "long_name": 450, "long_score": 4294967295, "twelve": 45, "ctrl_z": 1,
          "signs": 100, "binary": 123456789}
for name, data in tables.items():
    put("fuzz_high_score_check", name, struct.pack("<I", scores[name]) + data)

# Scripts: the example of docs/headless.md and scripts of the tests, for the
# parser as they stand; for the whole run, with waits short enough for its
# budget of one emulated second (its timer runs at 1 kHz: the menu is up
# about 10 ms after power-on, a row of the game falls in about 20 ms).
docs_example = b"""# Start a game, move the first piece, look at the screen, leave.
wait 1s
key Enter          # "Play It"
wait 2s
key Left
key Left
key Up
wait 500ms
snap game
key Esc            # end the game
wait 1s
end
"""
whole_run = b"""
wait 1s
mouse at 4 4
wait 100ms
mouse move 20 10
wait 100ms
key Enter
wait 1500ms
key Left
key Up
mouse move 30 0
mouse down right
wait 100ms
mouse up right
wait 500ms
key Esc
wait 1s
type Tester
key Enter
wait 1s
key Space
wait 1s
mouse move -10 -6
wait 100ms
key Up
key Enter
"""
settings = (b"wait 500ms\nkey Down\nkey Down\nkey Enter\nwait 300ms\nkey Enter\n"
            b"wait 300ms\nkey o\nwait 300ms\nkey Down\nkey Enter\nwait 300ms\nkey Down\n"
            b"key Enter\nwait 300ms\nkey Down\nkey Down\nkey Enter\nwait 300ms\nkey Enter\n"
            b"wait 1s\nsnap s1\nkey Esc\nwait 500ms\ntype Zed\nkey Enter\nwait 1s\n"
            b"key Space\nwait 500ms\nkey Up\nkey Enter\n")
scores_screen = (b"wait 500ms\nsnap menu\nkey Down\nkey Enter\nkey a\nwait 2s\nsnap one\n"
                 b"mouse down left\nwait 200ms\nmouse up left\nwait 500ms\nkey Up\nkey Enter\n")
game_keys = (b"wait 100ms\nkey Right\nwait 30ms\nmouse move 25 0\nwait 20ms\nmouse move 4 0\n"
             b"wait 50ms\nmouse move -30000 -30000\nwait 1ms\nmouse down left\nwait 30ms\n"
             b"mouse down right\nwait 30ms\npress Down\nwait 600ms\nrelease Down\n"
             b"key Alt+P\nwait 3ticks\nkey x\nkey Esc\n")
odd_lines = (b"  # indented comment\r\nwait 1tick\r\ntype a#b c\r\nkey Shift+Tab\n"
             b"key Ctrl+c\nmouse at 160 100\nmouse up middle\n\nend\n")
for name, text in {"docs_example": docs_example, "whole_run": whole_run, "settings": settings,
                   "scores_screen": scores_screen, "game_keys": game_keys,
                   "odd_lines": odd_lines}.items():
    put("fuzz_script", name, text)

quick = {
    "game_and_name": b"wait 20ms\nkey Enter\nwait 100ms\nkey Left\nkey Up\nmouse move 30 0\n"
                     b"mouse down right\nwait 30ms\nmouse up right\nwait 50ms\nkey Esc\n"
                     b"wait 50ms\ntype Tester\nkey Enter\nwait 20ms\nkey Space\nwait 20ms\n"
                     b"key Up\nkey Enter\n",
    "scores_screen": b"wait 20ms\nkey Down\nkey Enter\nwait 30ms\nmouse down left\n"
                     b"wait 5ms\nmouse up left\nwait 20ms\nend\n",
    "settings": b"wait 20ms\nkey Down\nkey Down\nkey Enter\nwait 20ms\nkey Enter\n"
                b"wait 20ms\nkey a\nwait 20ms\nkey Down\nkey Enter\nwait 20ms\nkey Up\n"
                b"key Up\nkey Space\nwait 20ms\nkey Down\nkey Down\nkey Enter\n"
                b"wait 20ms\nkey Enter\nwait 300ms\nend\n",
    "menu_mouse": b"wait 20ms\nmouse at 160 80\nwait 5ms\nmouse at 4 4\nwait 5ms\n"
                  b"mouse at 160 120\nmouse down left\nwait 5ms\nmouse up left\nwait 100ms\n"
                  b"key Esc\nwait 20ms\nkey Esc\nwait 20ms\nkey Up\nkey Enter\n",
    "pause_and_drop": b"wait 20ms\nkey Enter\nwait 50ms\nkey p\nwait 20ms\nkey a\n"
                      b"press Down\nwait 600ms\nrelease Down\nkey Esc\nwait 20ms\nkey Esc\n"
                      b"wait 20ms\nkey Space\n",
    "exit": b"wait 20ms\nkey Up\nkey Enter\n",
}
for name, text in quick.items():
    put("fuzz_run", name, text)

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


# Fonts: as save_font writes them, as load_font reads them, cut short, odd sizes.
put("fuzz_font", "6x6", font(6, 6))
put("fuzz_font", "8x8_no_trailer", font(8, 8, b""))
put("fuzz_font", "6x6_truncated", font(6, 6)[:500])
put("fuzz_font", "1x1", font(1, 1))
put("fuzz_font", "0x9", bytes([0, 9]))
put("fuzz_font", "header_only", bytes([12, 10]))
put("fuzz_font", "one_byte", bytes([6]))
put("fuzz_font", "empty", b"")

# Pictures: first byte picks the buffer (0: 44 bytes, 1: 3002, 2: 122).
CELL, BACKGROUND, POINTER = 0, 1, 2
put("fuzz_picture", "cell_7x6", bytes([CELL]) + picture(7, 6))
put("fuzz_picture", "cell_10x10_too_big", bytes([CELL]) + picture(10, 10))
put("fuzz_picture", "background_60x50", bytes([BACKGROUND]) + picture(60, 50))
put("fuzz_picture", "background_255x255_short", bytes([BACKGROUND, 255, 255]) + bytes(range(200)))
put("fuzz_picture", "pointer_10x12", bytes([POINTER]) + picture(10, 12))
put("fuzz_picture", "pointer_200x1", bytes([POINTER]) + picture(200, 1))
put("fuzz_picture", "cell_7x6_short", bytes([CELL]) + picture(7, 6)[:22])
put("fuzz_picture", "zero_width", bytes([BACKGROUND, 0, 40]))
put("fuzz_picture", "one_byte", bytes([CELL, 7]))
put("fuzz_picture", "empty", bytes([BACKGROUND]))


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

// The speed of the virtual PC.
//
// A service that takes time on a real PC charges a fixed cost, in emulated
// nanoseconds, to the emulated clock; drawing into video memory is free. These
// costs *are* the machine's speed: the game calibrates its fall timing by
// counting tick reads per clock tick and then times a row step by counting
// passes of a loop that makes one keyboard test and four mouse-driver calls.
// With the figures below one pass costs 36 times a tick read, so a level-0
// row step lasts 0.5 x 54925 us / 1 us x 36 us = 0.99 s, as on the PC the
// game was tuned on. bench/timing_bench.cpp measures it.
#pragma once

#include <cstdint>

namespace pc::cost {

// Reading a word of memory in the BIOS data area (the tick count).
inline constexpr std::uint64_t memory_read_ns = 1'000;
// A port access (IN/OUT).
inline constexpr std::uint64_t port_io_ns = 1'000;
// A keyboard test or key read through DOS/the keyboard BIOS (INT 16h, INT 21h).
inline constexpr std::uint64_t keyboard_call_ns = 6'000;
// One call of the mouse driver (INT 33h).
inline constexpr std::uint64_t mouse_call_ns = 7'500;
// A video BIOS service other than a mode set (INT 10h).
inline constexpr std::uint64_t video_call_ns = 10'000;
// A video mode set: the BIOS clears the screen and loads the colour table.
inline constexpr std::uint64_t mode_set_ns = 2'000'000;
// A DOS character output (INT 21h, AH = 02h).
inline constexpr std::uint64_t dos_output_ns = 20'000;
// Opening, reading a buffer of, or closing a file on the disk.
inline constexpr std::uint64_t file_call_ns = 200'000;

}  // namespace pc::cost

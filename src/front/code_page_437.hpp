// Unicode characters to the PC's character set, code page 437, as its
// console shows them. Pure; used by the browser front for the characters of
// KeyboardEvent.key and the window front for the host's text.
#pragma once

#include <cstdint>
#include <optional>

namespace front {

// The code page 437 character of a Unicode code point: 32..126 as they are,
// the accented letters, symbols and box drawing characters of 128..255;
// nothing for control characters and for characters the code page lacks.
std::optional<std::uint8_t> cp437_of(char32_t code_point);

}  // namespace front

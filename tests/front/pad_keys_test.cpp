// A pad's controls as PC keys: the arrows, Enter and Esc for every program,
// the face buttons as the program names them (shifted where the character
// is), and nothing for a face button it names no key for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "front/pad_keys.hpp"

namespace {

using front::PadControl;

TEST(PadKeys, EachControlHoldsItsPcKeyWithTheWordItTypes) {
  const pc::PadButtons buttons{'x', 'z', 'P'};
  struct Case {
    PadControl control;
    std::uint8_t scan_code;
    std::uint16_t word;
  } cases[] = {
      {PadControl::kLeft, 0x4B, 0x4B00}, {PadControl::kRight, 0x4D, 0x4D00},
      {PadControl::kUp, 0x48, 0x4800},   {PadControl::kDown, 0x50, 0x5000},
      {PadControl::kA, 0x2D, 0x2D78},    {PadControl::kB, 0x2C, 0x2C7A},
      {PadControl::kX, 0x19, 0x1950},    {PadControl::kStart, 0x1C, 0x1C0D},
      {PadControl::kBack, 0x01, 0x011B},
  };
  for (const Case& c : cases) {
    auto key = front::pad_key(c.control, buttons);
    ASSERT_TRUE(key) << front::pad_control_name(c.control);
    EXPECT_EQ(*key, (front::PadKey{c.scan_code, c.word})) << front::pad_control_name(c.control);
  }
  EXPECT_FALSE(front::pad_key(PadControl::kX, {'x', 'z', 0}));
}

TEST(PadKeys, EveryControlHasANameOfItsOwn) {
  std::set<std::string> names;
  for (int control = 0; control < front::kPadKeyControls; ++control) {
    const std::string name(front::pad_control_name(PadControl(control)));
    EXPECT_FALSE(name.empty()) << control;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
}

}  // namespace

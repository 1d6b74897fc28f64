// Test support: powers on the virtual PC with a headless front before each
// test, so that tests drive the program's code as it runs in the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/headless.hpp"

namespace zb_test {

// Powers on a fresh PC whose headless front plays `script` (the format of
// docs/headless.md); display_available = false makes mode 19 fail.
session::HeadlessFront& power_on_pc(const std::string& script = "", bool display_available = true);

// Powers on a fresh PC (empty script) in mode 19 with the default colours.
void power_on_in_mode19(const std::string& script = "");

// A fixture that powers on a fresh PC in mode 19 for each test.
class Mode19Test : public ::testing::Test {
 protected:
  void SetUp() override { power_on_in_mode19(); }
};

}  // namespace zb_test

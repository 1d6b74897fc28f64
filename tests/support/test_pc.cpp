#include "support/test_pc.hpp"

#include "pc/bios.hpp"
#include "pc/machine.hpp"

namespace zb_test {

namespace {
std::unique_ptr<session::HeadlessFront> current_front;
}

session::HeadlessFront& power_on_pc(const std::string& script, bool display_available) {
  auto parsed = session::parse_script(script);
  if (auto* error = std::get_if<session::ScriptError>(&parsed)) {
    ADD_FAILURE() << "test script line " << error->line << ": " << error->message;
    parsed = session::Script{};
  }
  // A program that polls on after the script has run out is stopped after
  // two emulated minutes, so that a test can never hang.
  constexpr std::uint64_t kTestGraceNs = 120'000'000'000;
  current_front = std::make_unique<session::HeadlessFront>(
      std::get<session::Script>(std::move(parsed)), display_available, kTestGraceNs);
  pc::power_on(*current_front);
  return *current_front;
}

void power_on_in_mode19(const std::string& script) {
  power_on_pc(script);
  pc::int10_set_mode(19);
}

}  // namespace zb_test

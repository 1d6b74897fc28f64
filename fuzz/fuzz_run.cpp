// Fuzz target: the whole program (its main()) on an input script of any
// content, run headless as zelbrock-headless runs it, on a short budget of
// emulated time. A script the parser turns away is not run (the parser has
// a target of its own). Every run ends, by the script, by running out or by
// the budget, with every heap block given back, as the front's entry does.
//
// As in the other targets the PC's timer runs at 1 kHz: the start-up's
// calibration and every wait for a tick take 1/55 of their polling, and the
// game falls 55 times faster, so a budget of kBudgetNs covers a menu or two,
// a game to its end, the high-score check and the screen after it.
// Snapshots are not written: their names are checked by the parser, and
// writing two files for each `snap` would be most of the work.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "fuzz_support.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"

namespace {

constexpr std::uint64_t kBudgetNs = 1'000'000'000;
constexpr std::uint64_t kAfterScriptNs = 20'000'000;

class BudgetFront : public session::HeadlessFront {
 public:
  explicit BudgetFront(session::Script script)
      : HeadlessFront(std::move(script), true, kAfterScriptNs) {}

  std::uint64_t sync(std::uint64_t now_ns) override {
    if (now_ns >= kBudgetNs) pc::end_run(0, "the budget of emulated time is spent");
    return std::min(HeadlessFront::sync(now_ns), kBudgetNs);
  }

 protected:
  std::optional<std::string> write_snapshot(const std::string&) override { return std::nullopt; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = session::parse_script(std::string(reinterpret_cast<const char*>(data), size));
  if (std::holds_alternative<session::ScriptError>(parsed)) return -1;  // not kept in the corpus
  const std::string save = zb_fuzz::scratch_directory();
  std::remove((save + "/HSCR.DAT").c_str());
  std::remove((save + "/HSCR.NEW").c_str());
  // The program's globals as a fresh start finds them (the heap they
  // pointed into was given back after the run before).
  static const pc::ProgramInfo info = zelbrock::program_info();
  info.reloaded();

  BudgetFront front(std::get<session::Script>(std::move(parsed)));
  pc::PowerOnSettings settings;
  settings.directories = {zb_fuzz::game_file("."), save};
  pc::power_on(front, settings);
  zb_fuzz::speed_up_timer();
  try {
    zelbrock::main();
  } catch (const pc::RunEnded&) {
  }
  pc::release_heap();
  pc::machine().front = nullptr;
  return 0;
}

// Fuzz target: an input script of any content through the script parser.
// Besides not crashing, what it takes must keep the limits the headless
// front relies on: every wait and jump within a day and all of them within
// a year, every snapshot name a plain file name, every line number a line of
// the text; and what it turns away names a line of the text with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "session/script.hpp"

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "script parser: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  const auto parsed = session::parse_script(text);
  if (const auto* error = std::get_if<session::ScriptError>(&parsed)) {
    if (error->line < 1 || error->line > lines) broken("an error names no line of the text");
    if (error->message.empty()) broken("an error without a reason");
    return 0;
  }
  const session::Script& script = std::get<session::Script>(parsed);
  std::uint64_t total = script.trailing_wait_ns;
  if (total > session::kMaxWaitNs) broken("the trailing waits exceed a day");
  int previous_line = 0;
  for (const session::ScriptStep& step : script.steps) {
    if (step.wait_ns > session::kMaxWaitNs) broken("a wait exceeds a day");
    total += step.wait_ns;
    if (const auto* jump = std::get_if<session::step::Jump>(&step.action)) {
      if (jump->ns > session::kMaxWaitNs) broken("a jump exceeds a day");
      total += jump->ns;
    }
    if (step.line < previous_line || step.line > lines) broken("a step out of its line");
    previous_line = step.line;
    if (const auto* snap = std::get_if<session::step::Snap>(&step.action))
      if (!session::is_plain_file_name(snap->name)) broken("a snapshot name that is no plain name");
    if (const auto* move = std::get_if<session::step::MouseMove>(&step.action))
      if (move->dx < session::kMinMickeys || move->dx > session::kMaxMickeys ||
          move->dy < session::kMinMickeys || move->dy > session::kMaxMickeys)
        broken("a mouse motion out of range");
    if (const auto* at = std::get_if<session::step::MouseAt>(&step.action))
      if (at->x < session::kMinMouseX || at->x > session::kMaxMouseX ||
          at->y < session::kMinMouseY || at->y > session::kMaxMouseY)
        broken("a mouse position out of range");
  }
  if (total > session::kMaxScriptTimeNs) broken("the waits and jumps exceed a year");
  return 0;
}

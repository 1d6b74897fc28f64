/*
 * Names the program version and the PC's costs for a recording, and compares a script's names with
 * them. Both sides use cost_table(), so the comparison is of plain text: a change in the order,
 * the names or the spacing of the entries makes older recordings count as made elsewhere.
 */
#include "session/provenance.hpp"

#include "pc/costs.hpp"
#include "pc/version.hpp"

namespace session {

std::string cost_table() {
  namespace cost = pc::cost;
  const std::pair<const char*, std::uint64_t> costs[] = {
      {"memory", cost::memory_read_ns}, {"port", cost::port_io_ns},
      {"keyboard", cost::keyboard_call_ns}, {"mouse", cost::mouse_call_ns},
      {"video", cost::video_call_ns}, {"mode", cost::mode_set_ns},
      {"output", cost::dos_output_ns}, {"file", cost::file_call_ns}};
  std::string table;
  for (const auto& [name, ns] : costs)
    table += (table.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(ns);
  return table;
}

std::string provenance_lines() {
  return std::string("version ") + pc::program_version() + "\ncosts " + cost_table() + "\n";
}

std::optional<std::string> made_elsewhere(const Script& script) {
  // A script without the line is not counted as different.
  const bool other_version = script.version && *script.version != pc::program_version();
  const bool other_costs = script.costs && *script.costs != cost_table();
  if (!other_version && !other_costs) return std::nullopt;
  std::string what = "This replay was made ";
  if (other_version) what += "by " + *script.version + " (this is " + pc::program_version() + ")";
  // Joins the two reasons when both hold: "by X (this is Y), on a PC of other speeds".
  if (other_version && other_costs) what += ", ";
  if (other_costs) what += "on a PC of other speeds";
  return what + ": it may not play as it was played.";
}

}  // namespace session

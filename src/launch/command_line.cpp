/*
 * Matches argv against a table of registered options and hands values to their callbacks while it
 * scans, so an option before a bad one has already taken effect. Callers fill the table and the
 * operand slot first, then call parse, which returns an exit status, or nothing when the run may
 * go on. A check answers with an error text or with nothing, and a text ends the scan through
 * fail. The checks built at the end write into the caller's variables by reference, so those must
 * outlive the parse.
 */
#include "launch/command_line.hpp"

#include <charconv>
#include <cstdio>

#include "pc/version.hpp"

#ifndef ZELBROCK_VERSION
#define ZELBROCK_VERSION "0"
#endif

namespace launch {

CommandLine::CommandLine(std::string program, std::string synopsis, std::string about)
    : program_(std::move(program)), synopsis_(std::move(synopsis)), about_(std::move(about)) {}

void CommandLine::flag(std::string name, std::string help, std::function<void()> on) {
  // The empty value_name is what marks an entry as a flag, both for parse and for the help text.
  entries_.push_back({std::move(name), {}, std::move(help), std::move(on), {}});
}

void CommandLine::option(std::string name, std::string value_name, std::string help, Check on) {
  entries_.push_back({std::move(name), std::move(value_name), std::move(help), {}, std::move(on)});
}

void CommandLine::operand(std::string name, Check on, bool required) {
  operand_name_ = std::move(name);
  on_operand_ = std::move(on);
  operand_required_ = required;
}

std::string CommandLine::usage_line() const {
  return "usage: " + program_ + " " + synopsis_ + "\n";
}

std::string CommandLine::help_text() const {
  std::string text = usage_line() + about_ + "\n\nOptions:\n";
  auto row = [&](const std::string& left, const std::string& help) {
    std::string line = "  " + left;
    // Help starts at column 24: "  --data-dir DIR" is 16 characters and gets 8 spaces, while a
    // left part of 24 or more puts its help on the next line.
    line += line.size() < 24 ? std::string(24 - line.size(), ' ') : "\n" + std::string(24, ' ');
    // Help texts may run over several lines: indent the following ones.
    for (char c : help) {
      line += c;
      if (c == '\n') line += std::string(24, ' ');
    }
    text += line + "\n";
  };
  for (const Entry& e : entries_)
    row("--" + e.name + (e.value_name.empty() ? "" : " " + e.value_name), e.help);
  row("--help", "show this text and exit");
  row("--version", "show the version and exit");
  if (!notes_.empty()) text += "\n" + notes_;
  return text;
}

const CommandLine::Entry* CommandLine::find(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::optional<int> CommandLine::fail(const std::string& why) const {
  std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), why.c_str(), usage_line().c_str());
  std::fprintf(stderr, "Try '%s --help' for more.\n", program_.c_str());
  return 2;
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
  bool options_done = false, have_operand = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    // A lone "-" has size 1 and an empty argument size 0, so both fall through to the operand.
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--help" || arg == "-h") {
        std::fputs(help_text().c_str(), stdout);
        return 0;
      }
      if (arg == "--version") {
        std::printf("%s\n", pc::program_version());
        return 0;
      }
      std::string name = arg.rfind("--", 0) == 0 ? arg.substr(2) : arg.substr(1);
      std::optional<std::string> inline_value;
      // The first '=' splits, so a value may contain others; "--name=" gives an empty value and
      // does not take the next argument.
      if (auto eq = name.find('='); eq != std::string::npos) {
        inline_value = name.substr(eq + 1);
        name.erase(eq);
      }
      // A single dash never matches the table: "-name" is refused even when "--name" is
      // registered.
      const Entry* e = arg.rfind("--", 0) == 0 ? find(name) : nullptr;
      if (!e) return fail("unknown option '" + arg + "'");
      if (e->value_name.empty()) {
        if (inline_value) return fail("--" + name + " takes no value");
        e->on_flag();
        continue;
      }
      // The next argument is taken whatever it looks like, even "--" or another option.
      std::string value;
      if (inline_value) value = *inline_value;
      else if (i + 1 < argc) value = argv[++i];
      else return fail("--" + name + " needs a value (" + e->value_name + ")");
      if (auto error = e->on_value(value)) return fail("--" + name + " " + value + ": " + *error);
      continue;
    }
    if (!on_operand_ || have_operand) return fail("unexpected argument '" + arg + "'");
    if (auto error = on_operand_(arg)) return fail(arg + ": " + *error);
    have_operand = true;
  }
  if (operand_required_ && !have_operand) return fail("no " + operand_name_ + " given");
  return std::nullopt;
}

CommandLine::Check whole_number(long long min, long long max, long long& out) {
  return [min, max, &out](const std::string& value) -> std::optional<std::string> {
    long long v = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, v);
    // from_chars stops at the first character it cannot use, so p != end refuses "12x"; a leading
    // blank or '+' fails at once, and a number too large for long long is reported in ec.
    if (value.empty() || ec != std::errc{} || p != end || v < min || v > max)
      return "not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    out = v;
    return std::nullopt;
  };
}

CommandLine::Check whole_number(long long min, long long max, std::optional<long long>& out) {
  return [min, max, &out](const std::string& value) -> std::optional<std::string> {
    long long v = 0;
    // Parsing into the local v first leaves out as it was when the value is refused.
    auto problem = whole_number(min, max, v)(value);
    if (!problem) out = v;
    return problem;
  };
}

CommandLine::Check directory_name(std::string& out) {
  return [&out](const std::string& value) -> std::optional<std::string> {
    if (value.empty()) return "not a directory's name";
    out = value;
    return std::nullopt;
  };
}

}  // namespace launch

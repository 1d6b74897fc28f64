// The command lines of the fronts' executables, in the usual form:
// `--name`, `--name VALUE` or `--name=VALUE`, `--` ends the options,
// `--help` and `--version` answer and exit, an unknown option or a bad
// value is a one-line error followed by the usage on stderr (status 2).
//
// Each front (launch/headless.cpp, launch/window.cpp) describes its options
// with `flag`, `option` and `operand`, then calls `parse`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace launch {

class CommandLine {
 public:
  // A value's check: nothing when it is taken, else what is wrong with it.
  using Check = std::function<std::optional<std::string>(const std::string& value)>;

  // `synopsis` follows the program's name in the usage line; `about` is the
  // paragraph under it.
  CommandLine(std::string program, std::string synopsis, std::string about);

  void flag(std::string name, std::string help, std::function<void()> on);
  void option(std::string name, std::string value_name, std::string help, Check on);
  // The positional argument (one at most; `-` is one, not an option).
  void operand(std::string name, Check on, bool required);
  // Text printed by --help after the options (controls, where files live).
  void notes(std::string text) { notes_ = std::move(text); }

  // Parses argv. Nothing when the program is to run; otherwise the exit
  // status: 0 after --help or --version, 2 after an error (reported).
  std::optional<int> parse(int argc, char** argv);

  std::string usage_line() const;
  std::string help_text() const;

 private:
  struct Entry {
    std::string name, value_name, help;
    std::function<void()> on_flag;
    Check on_value;
  };
  std::optional<int> fail(const std::string& why) const;
  const Entry* find(const std::string& name) const;

  std::string program_, synopsis_, about_, notes_;
  std::vector<Entry> entries_;
  std::string operand_name_;
  Check on_operand_;
  bool operand_required_ = false;
};

// Checks for option values: a whole number in [min, max], stored in `out`.
CommandLine::Check whole_number(long long min, long long max, long long& out);
// The same for an option that may be left out.
CommandLine::Check whole_number(long long min, long long max, std::optional<long long>& out);
// A directory's name (not empty), stored in `out`.
CommandLine::Check directory_name(std::string& out);

}  // namespace launch

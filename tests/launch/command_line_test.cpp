/*
 * Runs launch::CommandLine on made-up argument lists and checks what it stores, prints and
 * returns. The helper parse builds a small program with one flag, one number option and one
 * required operand, and gathers the outcome in a Parsed. An empty status means the program should
 * carry on, while a number is the exit code to stop with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/command_line.hpp"

namespace {

struct Parsed {
  std::optional<int> status;
  bool quiet = false;
  // Starts outside the accepted 0 to 99, so an option that never arrived can be told from one that
  // was given.
  long long number = -1;
  std::string operand;
  std::string out, err;
};

// Takes args by value because argv needs writable pointers into strings that outlive the call. The
// callbacks write to r by reference, so the results are in place once cl.parse returns.
Parsed parse(std::vector<std::string> args) {
  Parsed r;
  launch::CommandLine cl("prog", "[OPTION]... FILE", "Does a thing.");
  cl.flag("quiet", "say less", [&] { r.quiet = true; });
  cl.option("number", "N", "a number", launch::whole_number(0, 99, r.number));
  // Returning nullopt accepts the value. The closing true makes the operand required, which is
  // what yields "no FILE given" for an empty list.
  cl.operand("FILE", [&](const std::string& v) -> std::optional<std::string> {
    r.operand = v;
    return std::nullopt;
  }, true);
  std::vector<char*> argv{const_cast<char*>("prog")};
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.status = cl.parse(int(argv.size()), argv.data());
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

TEST(CommandLine, TakesOptionsInTheUsualForms) {
  Parsed r = parse({"--quiet", "--number", "7", "f"});
  EXPECT_FALSE(r.status);
  EXPECT_TRUE(r.quiet);
  EXPECT_EQ(r.number, 7);
  EXPECT_EQ(r.operand, "f");
  // After "--" even "--quiet" is taken as the operand, so the flag stays unset.
  r = parse({"--number=12", "--", "--quiet"});
  EXPECT_FALSE(r.status);
  EXPECT_FALSE(r.quiet);
  EXPECT_EQ(r.number, 12);
  EXPECT_EQ(r.operand, "--quiet");
  EXPECT_EQ(parse({"-"}).operand, "-");
}

TEST(CommandLine, HelpAndVersionAnswerAndExitWithZero) {
  Parsed help = parse({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: prog [OPTION]... FILE"), std::string::npos);
  EXPECT_NE(help.out.find("--number N"), std::string::npos);
  Parsed version = parse({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the start, so this checks how the output begins.
  EXPECT_EQ(version.out.rfind("Zelbrock ", 0), 0u);
}

TEST(CommandLine, ErrorsSayWhatIsWrongAndExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{"--bogus", "f"}, "unknown option '--bogus'"},
           {{"-x", "f"}, "unknown option '-x'"},
           {{"--number", "abc", "f"}, "not a whole number from 0 to 99"},
           {{"--number", "100", "f"}, "not a whole number from 0 to 99"},
           {{"--number=", "f"}, "not a whole number"},
           {{"f", "--number"}, "--number needs a value"},
           {{"--quiet=1", "f"}, "--quiet takes no value"},
           {{"f", "g"}, "unexpected argument 'g'"},
           {{}, "no FILE given"},
       }) {
    Parsed r = parse(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: prog"), std::string::npos) << r.err;
  }
}

}  // namespace

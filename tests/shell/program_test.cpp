#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/boot.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "pc/machine.hpp"
#include "shell/program.hpp"
#include "shell/program_info.hpp"
#include "state/game_state.hpp"
#include "shell_support.hpp"
#include "support/test_pc.hpp"

using namespace zelbrock;

namespace {

std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string block_bytes(const unsigned char* block) {
  return std::string(reinterpret_cast<const char*>(block), std::size_t(2 + block[0] * block[1]));
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zb_test::copy_data_files();
    std::filesystem::remove("HSCR.DAT");
    std::memset(chunkpic, 0, sizeof chunkpic);
    std::memset(backgpic, 0, sizeof backgpic);
  }
};

const char* const kExit = "wait 500ms\nkey Up\nkey Enter\n";

TEST_F(ProgramTest, LoadPicturesFillsTheNineCells) {
  load_pictures();
  EXPECT_EQ(block_bytes(chunkpic[0]), file_bytes("BLANK.PIC"));
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(block_bytes(chunkpic[n]), file_bytes("CHUNK" + std::to_string(n) + ".PIC")) << n;
  EXPECT_EQ(chunkpic[1][0] * chunkpic[1][1], 42);
}

TEST_F(ProgramTest, StartsUpAndRestoresTheVideoModeOnExit) {
  zb_test::power_on_pc(kExit);
  starting_level = 5;
  main();
  EXPECT_EQ(csmode(), 3);
  EXPECT_EQ(starting_level, 0);
  EXPECT_EQ(zerox, 124);
  EXPECT_EQ(zeroy, 49);
  EXPECT_EQ(block_bytes(chunkpic[8]), file_bytes("CHUNK8.PIC"));
  EXPECT_EQ(block_bytes(backgpic[0]), file_bytes("backg1.pic"));
  EXPECT_EQ(block_bytes(backgpic[1]), file_bytes("backg2.pic"));
  EXPECT_EQ(block_bytes(backgpic[2]), file_bytes("backg3.pic"));
  EXPECT_GT(starting_delay, 0);
  // The menu font current, the small one second.
  EXPECT_EQ(xfontsize, std::uint8_t(file_bytes("scrib.blf")[0]));
  EXPECT_EQ(yfontsize, std::uint8_t(file_bytes("scrib.blf")[1]));
  EXPECT_EQ(xfontsize2, 6);
  EXPECT_EQ(yfontsize2, 6);
  EXPECT_FALSE(std::filesystem::exists("HSCR.DAT"));
}

TEST_F(ProgramTest, WithoutGraphicsSaysSoAndLoadsNothing) {
  zb_test::power_on_pc(kExit, /*display_available=*/false);
  ::testing::internal::CaptureStdout();
  main();
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nError initializing Graphics\n");
  EXPECT_EQ(csmode(), 3);
  EXPECT_EQ(chunkpic[1][0], 0);
  EXPECT_EQ(backgpic[1][0], 0);
}

TEST_F(ProgramTest, TheSettingsHoldForTheNextGame) {
  zb_test::power_on_pc(
      "wait 500ms\nkey Down\nkey Down\nkey Enter\n"  // Settings
      "wait 300ms\nkey Enter\nwait 300ms\nkey o\n"   // Game Style: Odd Piece
      "wait 300ms\nkey Down\nkey Enter\nwait 300ms\nkey Down\nkey Enter\n"  // level 10
      "wait 300ms\nkey Up\nkey Enter\n"               // Main Menu
      "wait 300ms\nkey Enter\n"                       // Play It
      "wait 1s\nkey Esc\n"
      "wait 500ms\ntype Zed\nkey Enter\nwait 1s\nkey Space\n" + std::string(kExit));
  main();
  EXPECT_EQ(game_style, 3);
  EXPECT_EQ(starting_level, 10);
  // The game started at level 10, its wait per row divided by 1.25 ten times.
  EXPECT_EQ(level, 10);
  double expected = starting_delay;
  for (int n = 0; n < 10; ++n) expected /= 1.25;
  EXPECT_DOUBLE_EQ(delay_size, expected);
  EXPECT_EQ(xfontsize, std::uint8_t(file_bytes("scrib.blf")[0]));
  EXPECT_EQ(file_bytes("HSCR.DAT").substr(0, 5), "Zed\r\n");
}

// A run ended where the program still holds blocks (the high-score screen's
// figure, the fonts) gives them all back; the program can then be run again
// in the same process, as the page's scripted runs do.
TEST_F(ProgramTest, RunsAgainAfterARunEndedWithTheHeapGivenBack) {
  auto run = [](const std::string& script) {
    std::ofstream("run.script") << script;
    std::vector<char*> argv{const_cast<char*>("zelbrock-headless"), const_cast<char*>("run.script")};
    ::testing::internal::CaptureStderr();
    int status = launch::run_headless(int(argv.size()), argv.data(), main, program_info());
    ::testing::internal::GetCapturedStderr();
    return status;
  };
  // Ended on the high-score screen, then a run that returns from the menu.
  EXPECT_EQ(run("wait 500ms\nsnap first\nkey Down\nkey Enter\nwait 1s\nend\n"), 0);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(run("wait 500ms\nsnap again\n" + std::string(kExit)), 0);
  EXPECT_EQ(file_bytes("again.raw"), file_bytes("first.raw"));
  EXPECT_EQ(file_bytes("first.raw").size(), 64000u);
}

// The data files as built are the sizes their headers give them; a font
// cut short and a picture with bytes after it are named on stderr, and the
// program runs on with them.
TEST_F(ProgramTest, DataFilesOfAnotherSizeThanTheirHeadersGiveAreNamed) {
  auto run_stderr = [] {
    std::ofstream("run.script") << kExit;
    std::vector<char*> argv{const_cast<char*>("zelbrock-headless"), const_cast<char*>("run.script")};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch::run_headless(int(argv.size()), argv.data(), main, program_info()), 0);
    return ::testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(run_stderr(), "video mode: 3\n");
  std::filesystem::resize_file("6x6.blf", 100);
  std::ofstream("backg2.pic", std::ios::binary | std::ios::app) << "xx";
  const std::string err = run_stderr();
  EXPECT_NE(err.find("zelbrock-headless: the data file 6x6.blf is 100 bytes, not the 1154 to 1155 "
                     "bytes of a font of 6 x 6: it is used as it is\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("zelbrock-headless: the data file backg2.pic is 3004 bytes, not the 3002 "
                     "bytes of a picture of 60 x 50: it is used as it is\n"),
            std::string::npos)
      << err;
}

}  // namespace

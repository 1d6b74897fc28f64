// The program with missing, empty, cut-short or oversized data files: it
// still reaches the menu, plays a game, takes a name for the high-score
// table, shows the table and leaves through "Exit" with the start's video
// mode set again. Every case runs the whole program on the same input.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/font.hpp"
#include "pc/bios.hpp"
#include "pc/front.hpp"
#include "reliability_support.hpp"
#include "state/game_state.hpp"
#include "shell/program.hpp"
#include "shell/shell_support.hpp"
#include "support/test_pc.hpp"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFonts = {"6x6.blf", "scrib.blf"};
const std::vector<std::string> kCells = {"BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC",
                                         "CHUNK3.PIC", "CHUNK4.PIC", "CHUNK5.PIC",
                                         "CHUNK6.PIC", "CHUNK7.PIC", "CHUNK8.PIC"};
const std::vector<std::string> kBackgrounds = {"backg1.pic", "backg2.pic", "backg3.pic"};
const std::vector<std::string> kPointer = {"POINTER.PIC"};

enum class Damage { kMissing, kEmpty, kHalf, kOneByte, kHugeHeader };

const char* damage_name(Damage d) {
  switch (d) {
    case Damage::kMissing: return "missing";
    case Damage::kEmpty: return "empty";
    case Damage::kHalf: return "cut in half";
    case Damage::kOneByte: return "one byte";
    case Damage::kHugeHeader: return "255 x 255 header, few pixels";
  }
  return "?";
}

void damage(const std::string& name, Damage d) {
  const std::string bytes = zb_test::read_bytes(name);
  switch (d) {
    case Damage::kMissing: fs::remove(name); break;
    case Damage::kEmpty: zb_test::write_bytes(name, ""); break;
    case Damage::kHalf: zb_test::write_bytes(name, bytes.substr(0, bytes.size() / 2)); break;
    case Damage::kOneByte: zb_test::write_bytes(name, bytes.substr(0, 1)); break;
    case Damage::kHugeHeader: zb_test::write_bytes(name, "\xFF\xFF" + bytes.substr(2, 100)); break;
  }
}

// The program's globals as a fresh start finds them: no fonts, pictures 0 x 0.
void forget_earlier_runs() {
  using namespace zelbrock;
  unload_font();
  toggle_fonts();
  unload_font();
  xfontsize = yfontsize = xfontsize2 = yfontsize2 = 0;
  std::memset(chunkpic, 0, sizeof chunkpic);
  std::memset(backgpic, 0, sizeof backgpic);
}

// Menu with the mouse moving (the pointer drawn), "Play It", a few moves,
// Esc; the name "Tester"; a key on the high-score screen; then "Exit".
// The pointer stays in the top-left corner, away from the options.
const char* const kWholeRun = R"(
wait 1s
mouse at 4 4
wait 100ms
mouse move 20 10
wait 100ms
key Enter
wait 1500ms
key Left
key Up
mouse move 30 0
mouse down right
wait 100ms
mouse up right
wait 500ms
key Esc
wait 1s
type Tester
key Enter
wait 1s
key Space
wait 1s
mouse move -10 -6
wait 100ms
key Up
key Enter
)";

struct Case {
  const std::vector<std::string>* files;
  Damage how;
};

class DataFilesTest : public ::testing::TestWithParam<Case> {};

TEST_P(DataFilesTest, ProgramStillRunsAndExits) {
  const Case& c = GetParam();
  zb_test::InDirectory dir("run");
  zb_test::copy_data_files();
  for (const std::string& name : *c.files) damage(name, c.how);
  forget_earlier_runs();
  zb_test::power_on_pc(kWholeRun);
  const std::uint8_t start_mode = pc::int10_get_mode();

  try {
    zelbrock::main();
  } catch (const pc::RunEnded& ended) {
    FAIL() << "the program did not come back to its menu and exit: " << ended.what();
  }
  EXPECT_EQ(pc::int10_get_mode(), start_mode);
  // The game was played and its score stored under the typed name.
  EXPECT_EQ(zb_test::read_bytes("HSCR.DAT").rfind("Tester\r\n", 0), 0u);
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  static const std::vector<std::string> every_file = [] {
    std::vector<std::string> all;
    for (const auto* group : {&kFonts, &kCells, &kBackgrounds, &kPointer})
      all.insert(all.end(), group->begin(), group->end());
    return all;
  }();
  static const std::vector<std::string> small_font = {"6x6.blf"}, menu_font = {"scrib.blf"};
  cases.push_back({&every_file, Damage::kMissing});
  for (Damage d : {Damage::kMissing, Damage::kEmpty, Damage::kHalf, Damage::kOneByte}) {
    cases.push_back({&kFonts, d});
    cases.push_back({&small_font, d});
    cases.push_back({&menu_font, d});
  }
  for (const auto* pictures : {&kCells, &kBackgrounds, &kPointer})
    for (Damage d : {Damage::kMissing, Damage::kEmpty, Damage::kHalf, Damage::kOneByte,
                     Damage::kHugeHeader})
      cases.push_back({pictures, d});
  return cases;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.files->size() == 15 ? "every_file" : (*info.param.files)[0];
  if (info.param.files->size() > 1 && info.param.files->size() < 15) name += "_and_others";
  name += std::string("_") + damage_name(info.param.how);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Damaged, DataFilesTest, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace

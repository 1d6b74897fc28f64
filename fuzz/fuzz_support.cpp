#include "fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <variant>

#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "state/game_state.hpp"

namespace zb_fuzz {

namespace {
std::unique_ptr<pc::HeadlessFront> front;
constexpr std::uint64_t kGraceNs = 1'000'000'000;
}  // namespace

void power_on_in_mode19(const std::string& script) {
  auto parsed = pc::parse_script(script);
  if (std::holds_alternative<pc::ScriptError>(parsed)) {
    std::fprintf(stderr, "bad fuzz script: %s\n",
                 std::get<pc::ScriptError>(parsed).message.c_str());
    std::abort();
  }
  front = std::make_unique<pc::HeadlessFront>(std::get<pc::Script>(std::move(parsed)), true,
                                              kGraceNs);
  pc::power_on(*front);
  pc::int10_set_mode(19);
}

void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string game_file(const char* name) {
  const char* dir = std::getenv("ZELBROCK_GAME_DIR");
  return std::string(dir ? dir : ZELBROCK_FUZZ_GAME_DIR) + "/" + name;
}

void load_game_media() {
  zb_fuzz::power_on_in_mode19();
  zelbrock::load_font(game_file("scrib.blf").c_str());
  zelbrock::toggle_fonts();
  zelbrock::load_font(game_file("6x6.blf").c_str());
  zelbrock::loadpic(zelbrock::backgpic[0], 3002, game_file("backg1.pic").c_str());
  zelbrock::loadpic(zelbrock::backgpic[1], 3002, game_file("backg2.pic").c_str());
  if (zelbrock::font == nullptr || zelbrock::font2 == nullptr || zelbrock::backgpic[0][0] == 0) {
    std::fprintf(stderr, "the game's data files are not built in %s\n", game_file("").c_str());
    std::abort();
  }
}

}  // namespace zb_fuzz

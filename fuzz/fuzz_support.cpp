/*
 * Gives each fuzz input a freshly powered-on headless PC while keeping costly setup across inputs.
 * A power-on builds a new front from a cached script and points the PC at one scratch directory
 * per process, through which files pass in and out. load_game_media() runs before the first input
 * and marks its heap blocks as kept, so that end_input() gives back only what was taken later.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/bios.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "state/game_state.hpp"

namespace zb_fuzz {

namespace {
namespace fs = std::filesystem;

constexpr std::uint64_t kGraceNs = 20'000'000;
constexpr std::uint16_t kFastTimerDivisor = 1193;  // 1193180 / 1193: 1000 ticks a second

std::unique_ptr<session::HeadlessFront> front;

// Each script is parsed once; a power-on copies the parsed steps.
const session::Script& parsed(const std::string& script) {
  // Entries are never erased, and a std::map leaves its elements in place on insertion, so
  // returned references stay valid.
  static std::map<std::string, session::Script> scripts;
  auto found = scripts.find(script);
  if (found != scripts.end()) return found->second;
  auto result = session::parse_script(script);
  if (auto* error = std::get_if<session::ScriptError>(&result)) {
    std::fprintf(stderr, "bad fuzz script, line %d: %s\n", error->line, error->message.c_str());
    std::abort();
  }
  return scripts.emplace(script, std::get<session::Script>(std::move(result))).first->second;
}

std::string scratch_path(const char* name) { return scratch_directory() + "/" + name; }
}  // namespace

const std::string& scratch_directory() {
  static const std::string directory = [] {
    const char* chosen = std::getenv("ZELBROCK_FUZZ_SCRATCH");
    const fs::path base = chosen && *chosen                 ? fs::path(chosen)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::current_path();
    // mkdtemp() overwrites the X characters in place, so the template has to be a writable string
    // and holds the real path afterwards.
    std::string pattern = (base / "zelbrock-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("zelbrock fuzz: no scratch directory");
      std::abort();
    }
    // atexit() takes a plain function pointer, so the handler cannot capture and needs a static
    // copy. Built before the handler is registered, the copy is still alive when the handler runs
    // at exit.
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(made, ec);
    });
    return pattern;
  }();
  return directory;
}

void power_on_in_mode19(const std::string& script) {
  front = std::make_unique<session::HeadlessFront>(parsed(script), true, kGraceNs);
  pc::PowerOnSettings settings;
  settings.directories = {scratch_directory(), scratch_directory()};
  pc::power_on(*front, settings);
  pc::int10_set_mode(19);
}

void speed_up_timer() {
  pc::Machine& m = pc::machine();
  const std::uint64_t now = m.clock.now_ns();
  m.timer.write_port(0x43, 0x34, now);  // channel 0, low then high byte, mode 2
  // The divisor goes out low byte first: 1193 is 0x04A9, so 0xA9 is written, then 0x04.
  m.timer.write_port(0x40, kFastTimerDivisor & 0xFF, now);
  m.timer.write_port(0x40, kFastTimerDivisor >> 8, now);
}

void end_input() { pc::release_heap(); }

void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(scratch_path(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string read_file(const char* name) {
  std::ifstream in(scratch_path(name), std::ios::binary);
  std::stringstream s;
  // An unopened or empty file inserts nothing, which leaves the result an empty string.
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
  // Swaps the slots, so that the second load fills the current one and leaves the first font in
  // place.
  zelbrock::toggle_fonts();
  zelbrock::load_font(game_file("6x6.blf").c_str());
  zelbrock::loadpic(zelbrock::backgpic[0], 3002, game_file("backg1.pic").c_str());
  zelbrock::loadpic(zelbrock::backgpic[1], 3002, game_file("backg2.pic").c_str());
  if (zelbrock::font == nullptr || zelbrock::font2 == nullptr || zelbrock::backgpic[0][0] == 0) {
    std::fprintf(stderr, "the game's data files are not built in %s\n", game_file("").c_str());
    std::abort();
  }
  pc::keep_heap_blocks();
}

}  // namespace zb_fuzz

#include "pc/browser_script.hpp"

#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "pc/dos.hpp"
#include "pc/headless.hpp"

EM_JS(void, zb_page_snapshot, (const char* name, const void* pixels, int bytes), {
  Module.page.snapshot(UTF8ToString(name), HEAPU8.slice(pixels, pixels + bytes));
});

namespace pc {

namespace {
class PageSnapshotFront : public HeadlessFront {
 public:
  using HeadlessFront::HeadlessFront;

 protected:
  std::optional<std::string> write_snapshot(const std::string& name) override {
    zb_page_snapshot(name.c_str(), video_memory, kScreenBytes);
    return std::nullopt;
  }
};
}  // namespace

int run_browser_script(const std::string& script_path, const PowerOnSettings& settings,
                       bool display, Program program, const ProgramInfo& info) {
  std::ifstream in(script_path);
  if (!in) {
    std::fprintf(stderr, "zelbrock-headless: cannot read the script %s\n", script_path.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = parse_script(text.str());
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", script_path.c_str(), error->line, error->message.c_str());
    return 2;
  }

  PageSnapshotFront front(std::get<Script>(std::move(parsed)), display);
  power_on(front, settings);
  int status = 0;
  try {
    program();
  } catch (const RunEnded& ended) {
    status = ended.status;
    if (status != 0) std::fprintf(stderr, "zelbrock-headless: %s\n", ended.what());
  }
  release_program_heap(info);  // whatever the program still held when the run ended
  std::fflush(stdout);
  std::fprintf(stderr, "video mode: %d\n", machine().vga.mode());
  machine().front = nullptr;
  return status;
}

}  // namespace pc

#include "pc/browser_script.hpp"

#include <emscripten.h>

#include <cstdio>
#include <optional>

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

int run_browser_script(const std::string& script_path, PowerOnSettings settings,
                       std::optional<std::int64_t> chosen_epoch, bool display, Program program,
                       const ProgramInfo& info) {
  auto loaded = load_script(script_path);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  Script script = std::get<Script>(std::move(loaded));
  settings = script_power_on(script, settings);
  if (chosen_epoch) settings.epoch_seconds = *chosen_epoch;

  PageSnapshotFront front(std::move(script), display);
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

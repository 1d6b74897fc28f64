#include "front/browser/script.hpp"

#include <emscripten.h>

#include <cstdio>
#include <optional>

#include "pc/dos.hpp"
#include "session/headless.hpp"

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
  int status = run_scripted(front, settings, program, info, "zelbrock-headless");
  machine().front = nullptr;
  return status;
}

}  // namespace pc

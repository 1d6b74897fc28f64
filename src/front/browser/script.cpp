#include "front/browser/script.hpp"

#include <emscripten.h>

#include <cstdio>
#include <optional>

#include "pc/dos.hpp"
#include "session/headless.hpp"

EM_JS(void, zb_page_snapshot, (const char* name, const void* pixels, int bytes), {
  Module.page.snapshot(UTF8ToString(name), HEAPU8.slice(pixels, pixels + bytes));
});

namespace front {

namespace {
class PageSnapshotFront : public session::HeadlessFront {
 public:
  using HeadlessFront::HeadlessFront;

 protected:
  std::optional<std::string> write_snapshot(const std::string& name) override {
    zb_page_snapshot(name.c_str(), pc::video_memory, pc::kScreenBytes);
    return std::nullopt;
  }
};
}  // namespace

int run_browser_script(const std::string& script_path, pc::PowerOnSettings settings,
                       std::optional<std::int64_t> chosen_epoch, bool display,
                       launch::Program program, const launch::ProgramInfo& info) {
  auto loaded = session::load_script(script_path);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  session::Script script = std::get<session::Script>(std::move(loaded));
  settings = script_power_on(script, settings);
  if (chosen_epoch) settings.epoch_seconds = *chosen_epoch;

  PageSnapshotFront front(std::move(script), display);
  int status = run_scripted(front, settings, program, info, "zelbrock-headless");
  pc::machine().front = nullptr;
  return status;
}

}  // namespace front

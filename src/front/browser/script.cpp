#include "front/browser/script.hpp"

#include <emscripten.h>

#include "pc/vga.hpp"

EM_JS(void, zb_page_snapshot, (const char* name, const void* pixels, int bytes), {
  Module.page.snapshot(UTF8ToString(name), HEAPU8.slice(pixels, pixels + bytes));
});

namespace front {

std::optional<std::string> PageSnapshotFront::write_snapshot(const std::string& name) {
  zb_page_snapshot(name.c_str(), pc::video_memory, pc::kScreenBytes);
  return std::nullopt;
}

}  // namespace front

/*
 * Carries questions and snapshots between a scripted run and the page's JavaScript, and lets the
 * browser tab breathe during a long run.
 */
#include "front/browser/script.hpp"

#include <emscripten.h>

#include <algorithm>

#include "pc/vga.hpp"

// slice copies the bytes, so the page's snapshot stays as it was when video memory changes later.
EM_JS(void, zb_page_snapshot, (const char* name, const void* pixels, int bytes), {
  Module.page.snapshot(UTF8ToString(name), HEAPU8.slice(pixels, pixels + bytes));
});

EM_JS(int, zb_page_is_script, (const char* path), {
  const script = Module.page.scriptPath;
  return typeof script === 'string' && script === UTF8ToString(path) ? 1 : 0;
});

namespace front {

bool is_page_script(const std::string& path) { return zb_page_is_script(path.c_str()) != 0; }

std::uint64_t PageSnapshotFront::sync(std::uint64_t now_ns) {
  const std::uint64_t wake = HeadlessFront::sync(now_ns);
  if (emscripten_get_now() - last_turn_ms_ >= kTurnAfterMs) {
    emscripten_sleep(0);
    last_turn_ms_ = emscripten_get_now();
  }
  // An earlier wake from the base class is kept; otherwise the next look comes 50 ms of emulated
  // time on.
  return std::min(wake, now_ns + kLookEveryNs);
}

std::optional<std::string> PageSnapshotFront::write_snapshot(const std::string& name) {
  zb_page_snapshot(name.c_str(), pc::video_memory, pc::kScreenBytes);
  return std::nullopt;
}

}  // namespace front

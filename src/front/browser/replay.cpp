/*
 * Hands the path of a finished recording to the page's script, and does nothing when the page has
 * no handler.
 */
#include "front/browser/replay.hpp"

#include <emscripten.h>

namespace front {

namespace {
EM_JS(void, zb_page_offer_replay, (const char* path), {
  if (Module.page.offerReplay) Module.page.offerReplay(UTF8ToString(path));
});
}  // namespace

void offer_page_replay(const std::string& path) { zb_page_offer_replay(path.c_str()); }

}  // namespace front

// The page is built without libpng: a scripted run in the page hands its
// snapshots to JavaScript as video memory (front/browser/script.cpp), and the
// browser saves the canvas itself. Nothing calls these there but the
// headless front's own file snapshots, which the page's front replaces.
#include "session/png.hpp"

namespace session {

bool write_png(const std::string&, const std::uint8_t*, int, int, const pc::DacTable&) {
  return false;
}

bool write_png(std::FILE*, const std::uint8_t*, int, int, const pc::DacTable&) { return false; }

bool write_screen_png(const std::string&) { return false; }

}  // namespace session

#include "front/window/icon.hpp"

namespace front {

namespace {
// kIconSize and kIconPixels, written by zb_icons --window-icon.
#include "icon_pixels.inc"
}  // namespace

WindowIcon window_icon() { return {kIconSize, kIconPixels}; }

}  // namespace front

// Starting SDL's video for the window front, and choosing how to draw.
//
// A window must be seen: SDL's offscreen and dummy drivers (and evdev, a
// dummy with input) show nothing, so unless SDL_VIDEODRIVER names a driver
// (the tests ask for offscreen) the front offers SDL every other driver it
// has (X11, Wayland, KMSDRM), in SDL's order. Where none opens, there is no
// display, and setting the graphics mode fails.
//
// Drawing: OpenGL on a host without a GPU is rasterised on the CPU (Mesa's
// llvmpipe), which costs several times the CPU of drawing in software and
// some 45 MB of memory for the rasteriser alone; so without a GPU device the
// front never creates an OpenGL renderer and draws into the window's own
// surface instead. SDL_RENDER_DRIVER still picks a renderer when set.
#pragma once

#include <string>
#include <vector>

struct SDL_Renderer;

namespace front {

// The drivers to offer SDL (comma-separated), from those it has.
std::string drivers_that_show_a_window(const std::vector<std::string>& available);

// Initialises SDL's video (and the host hints the front relies on, and the
// window's class: the desktop entry's name, ZELBROCK_APP_ID); false,
// with a message on stderr, when no driver opens.
bool start_video();

// The video driver SDL runs on is one that shows nothing (the tests').
bool video_is_offscreen();

// How the front draws: into the window surface in software, or through an
// SDL renderer (a GPU's, or the one SDL_RENDER_DRIVER asks for).
enum class DrawingWay { kSurface, kRenderer };
DrawingWay choose_drawing_way();

// Says `text` in an error box titled `title` before any window opens (the
// game cannot start), for a player who started it from a desktop menu. With
// no display the box fails at once; the drivers that show nothing to anyone
// (SDL_VIDEODRIVER offscreen or dummy) are not asked.
void show_error_box(const char* title, const std::string& text);

// Whether an OpenGL renderer draws with a rasteriser on the CPU (Mesa's
// llvmpipe and softpipe, the classic swrast).
bool is_software_gl(SDL_Renderer* renderer);

}  // namespace front

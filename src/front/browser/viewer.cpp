/*
 * Turns the page's queued commands into calls on the replay viewer and reports back where the
 * viewer stands. sync, the key wait and the test of a hold each empty the queue before anything
 * else, so the controls work whether the replay runs, waits or is held. Until control has given a
 * viewer, commands and reports do nothing.
 */
#include "front/browser/viewer.hpp"

#include <emscripten.h>

namespace front {

namespace {

// The page's commands (web/replay.js), a number and a value each.
enum Command { kTogglePause = 1, kSpeed, kSeekTo, kSeekBy, kFrame, kTurn, kTakeOver };
constexpr std::int64_t kMsNs = 1'000'000;
// How often the page hears where the viewer stands, in real milliseconds.
constexpr double kTellEveryMs = 200;

// The value goes out through the heap, where >> 2 turns a byte address into an index of 32-bit
// words. 0 means an empty queue, so no command may have that number.
EM_JS(int, zb_page_viewer_command, (int* value), {
  const command = Module.page.viewerCommands ? Module.page.viewerCommands.shift() : undefined;
  if (!command) return 0;
  HEAP32[value >> 2] = command[1] | 0;
  return command[0];
});

EM_JS(void, zb_page_viewer_state,
      (double position_ms, double length_ms, int paused, int speed, int seeking, int at_end,
       int program_over, int taken_over, int turns_before, int turns, const char* why), {
  if (Module.page.viewerState)
    Module.page.viewerState({ positionMs: position_ms, lengthMs: length_ms, paused: !!paused,
                              speed, seeking: !!seeking, atEnd: !!at_end, over: !!program_over,
                              takenOver: !!taken_over, turn: turns_before, turns,
                              why: UTF8ToString(why) });
});

}  // namespace

std::uint64_t BrowserViewer::sync(std::uint64_t now_ns) {
  commands();
  return front_.sync(now_ns);
}

void BrowserViewer::wait_for_input() {
  commands();
  front_.wait_for_input();
}

void BrowserViewer::hold_while(const std::function<bool()>& held) {
  // The commands run before each test of held, so the test sees what they changed.
  front_.hold_while([this, &held] {
    commands();
    return held();
  });
}

void BrowserViewer::commands() {
  if (!viewer_) return;
  session::Viewer& v = *viewer_;
  int value = 0;
  while (int command = zb_page_viewer_command(&value)) {
    switch (command) {
      case kTogglePause: v.toggle_pause(); break;
      case kSpeed: v.set_speed(value); break;
      // A negative target becomes 0 before the cast to unsigned, which would make it a huge time;
      // 1500 ms becomes 1,500,000,000 ns.
      case kSeekTo: v.seek_to(std::uint64_t(std::max(0, value)) * kMsNs); break;
      case kSeekBy: v.seek_by(std::int64_t(value) * kMsNs); break;
      case kFrame: v.step_frame(value > 0); break;
      case kTurn: value > 0 ? v.next_turn() : v.previous_turn(); break;
      case kTakeOver: v.take_over(); break;
      default: break;
    }
    tell();
  }
  if (emscripten_get_now() - told_ms_ >= kTellEveryMs) tell();
}

void BrowserViewer::tell() {
  if (!viewer_) return;
  told_ms_ = emscripten_get_now();
  const session::Viewer& v = *viewer_;
  int turns = 0, before = 0;
  for (const auto& m : v.moments())
    if (m.moment == pc::Moment::kTurn) {
      ++turns;
      // With turns at 10, 20 and 30 s and the position at 20 s, before is 2 and turns is 3.
      if (m.ns <= v.position_ns()) ++before;
    }
  zb_page_viewer_state(double(v.position_ns()) / 1e6, double(v.length_ns()) / 1e6, v.paused(),
                       v.speed(), v.seeking(), v.at_end(), v.program_over(), v.taken_over(), before,
                       turns, v.why().c_str());
}

}  // namespace front

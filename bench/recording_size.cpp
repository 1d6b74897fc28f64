// How large a recording (zelbrock --record) grows with mouse play: a
// program that reads the mouse as the play loop does, fed 900 mouse events
// a second, recorded as the window records, for a stretch of emulated time.
// It prints the bytes a recording takes an hour of continuous motion, for
// the ways the window hands motion to the PC:
//
//   batched   the events that came while the window slept reach the PC at
//             the moment of its sleep, a sleep a sync step (the window now)
//   alone     each event at a moment of its own, the program reading
//             between (every event ending the window's sleep, as before)
//
// with the mouse captured (relative motion) or not (each event a motion and
// the pointer placed where the host's is), and moved by a hand sweeping to
// and fro or shaking (every event a few mickeys any way, the worst case for
// combining: the driver's half-row remainder keeps turning).
//
// The rate is steady, so a few minutes (the default 5) give the hour; a
// session that reaches the 16 MiB a recording may hold stops there, and says
// so (take fewer minutes). KEEP=1 keeps the recordings in the temporary
// directory.
//
//   build/bench/recording_size [MINUTES]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <utility>

#include "front/window/front.hpp"
#include "pc/bios.hpp"
#include "pc/dos.hpp"
#include "pc/front.hpp"
#include "pc/machine.hpp"
#include "session/record.hpp"
#include "session/script.hpp"

namespace {

constexpr std::uint64_t kEventNs = 1'000'000'000 / 900;

enum class Hand { kSweeping, kShaking };

// A front that hands the PC 900 mouse events a second from the hand's
// motion, the pointer following it over the picture.
class MouseFront : public pc::Front {
 public:
  MouseFront(Hand hand, bool batched, bool captured, std::uint64_t run_ns)
      : hand_(hand), batched_(batched), captured_(captured), end_ns_(run_ns) {}

  bool open_display() override { return true; }
  void close_display() override {}
  void wait_for_input() override {}

  std::uint64_t sync(std::uint64_t now_ns) override {
    if (now_ns >= end_ns_) pc::end_run(0, "the session is over");
    for (; next_event_ns_ <= now_ns; next_event_ns_ += kEventNs) deliver();
    return batched_ ? now_ns + front::WindowFront::kSyncStepNs : next_event_ns_;
  }

 private:
  // Where the hand has the mouse at `ns`, in mickeys: across the mouse pad
  // and back every two seconds, up and down every three.
  static std::pair<long, long> sweep(std::uint64_t ns) {
    const double t = double(ns) / 1e9;
    return {std::lround(600 * std::sin(t * std::numbers::pi)),
            std::lround(200 * std::sin(t * 2 * std::numbers::pi / 3))};
  }

  void deliver() {
    int dx, dy;
    if (hand_ == Hand::kSweeping) {
      const auto [x, y] = sweep(next_event_ns_);
      const auto [last_x, last_y] = sweep(next_event_ns_ - kEventNs);
      dx = int(x - last_x);
      dy = int(y - last_y);
    } else {
      dx = int(random_() % 9) - 4;
      dy = int(random_() % 7) - 3;
    }
    pc::MouseDriver& mouse = pc::machine().mouse;
    mouse.move(dx, dy);
    if (captured_) return;
    x_ = std::clamp(x_ + dx, 0, pc::MouseDriver::kVirtualWidth - 1);
    y_ = std::clamp(y_ + dy / 2, 0, pc::MouseDriver::kVirtualHeight - 1);
    mouse.point_at(x_, y_);
  }

  Hand hand_;
  bool batched_, captured_;
  std::uint64_t end_ns_;
  std::uint64_t next_event_ns_ = kEventNs;
  std::mt19937 random_{7};
  int x_ = 320, y_ = 100;
};

// The play loop's wait pass: a keyboard test, the motion, the buttons three
// times.
[[noreturn]] void poll_like_the_play_loop() {
  for (;;) {
    pc::dos_kbhit();
    pc::int33({0x0B});
    for (int look = 0; look < 3; ++look) pc::int33({0x03});
  }
}

std::uintmax_t recorded_bytes(Hand hand, bool batched, bool captured, std::uint64_t run_ns) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       (std::string("zelbrock-recording-") + (hand == Hand::kSweeping ? "sweeping-" : "shaking-") +
        (batched ? "batched-" : "alone-") + (captured ? "captured" : "pointer") + ".zbs"))
          .string();
  std::string error;
  auto record = session::Recorder::create(path, true, error);
  if (!record) {
    std::fprintf(stderr, "recording_size: %s\n", error.c_str());
    std::exit(1);
  }
  MouseFront front(hand, batched, captured, run_ns);
  pc::PowerOnSettings settings;
  pc::power_on(front, settings);
  record->start(settings);
  try {
    poll_like_the_play_loop();
  } catch (const pc::RunEnded& ended) {
    record->finish(&ended);
  }
  record.reset();
  const std::uintmax_t bytes = std::filesystem::file_size(path);
  if (!std::getenv("KEEP")) std::filesystem::remove(path);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 5;
  if (!(minutes > 0 && minutes <= 600)) {
    std::fprintf(stderr, "usage: recording_size [MINUTES, up to 600]\n");
    return 2;
  }
  const std::uint64_t run_ns = std::uint64_t(minutes * 60e9);
  std::printf("%-9s %-8s %-9s %12s %11s %13s\n", "hand", "handed", "mouse", "bytes",
              "MB an hour", "16 MiB after");
  for (Hand hand : {Hand::kSweeping, Hand::kShaking}) {
    for (bool batched : {true, false}) {
      for (bool captured : {true, false}) {
        const double bytes = double(recorded_bytes(hand, batched, captured, run_ns));
        const double limit_minutes = double(session::kMaxScriptBytes) / bytes * minutes;
        const bool stopped = bytes + 4096 >= double(session::kMaxScriptBytes);
        std::printf("%-9s %-8s %-9s %12.0f %11.1f %9.0f min%s\n",
                    hand == Hand::kSweeping ? "sweeping" : "shaking", batched ? "batched" : "alone",
                    captured ? "captured" : "pointer", bytes, bytes * 60 / minutes / 1e6,
                    limit_minutes, stopped ? "  (stopped at the limit: take fewer minutes)" : "");
      }
    }
  }
  return 0;
}

/*
 * Keeps the emulated clock in step with real time around the host's part of the work. start_clock
 * or pace must have set the pacer's base first, or times are measured from zero. wait_for_input
 * leaves the clock's time in idle_clock_ns_, by which the next call of it or of sync tells whether
 * emulated time passed in between.
 */
#include "front/paced_front.hpp"

#include <algorithm>

#include "pc/machine.hpp"

namespace front {

namespace {
constexpr std::uint64_t kMs = 1'000'000;
}

PacedFront::PacedFront(const Timing& timing, Presenter::Colours colours, const char* no_keyboard)
    : timing_(timing), presenter_(colours), no_keyboard_(no_keyboard) {}

void PacedFront::start_clock() {
  started_ns_ = last_activity_ns_ = real_now();
  pacer_.start(pc::machine().clock.now_ns(), started_ns_);
}

void PacedFront::pace(int speed) {
  pacer_.set_speed(speed);
  // The new speed needs a new base: with the old one the time already passed would be rescaled and
  // the clock would leap.
  pacer_.start(pc::machine().clock.now_ns(), real_now());
  note_activity();
  presenter_.force();
}

std::uint64_t PacedFront::sync(std::uint64_t now_ns) {
  pc::Clock& clock = pc::machine().clock;
  ++syncs_;
  if (now_ns != idle_clock_ns_) presenter_.mark_unchecked();  // the program ran: it may have drawn
  look_at_events();
  maybe_present(real_now());
  const Pacer::Step step = pacer_.step(clock.now_ns(), real_now());
  // A sleep below the minimum is skipped, and no jump follows, as a step never holds both.
  if (step.sleep_ns >= timing_.min_sleep_ns) {
    sleep_until_due();
  } else if (step.jump_to) {
    clock.jump_to(*step.jump_to);
    ++clock_jumps_;
  }
  const bool quiet = real_now() - last_activity_ns_ >= timing_.quiet_after_ns;
  return clock.now_ns() + (quiet ? timing_.quiet_sync_step_ns : timing_.sync_step_ns);
}

void PacedFront::wait_for_input() {
  if (!display_open()) pc::end_run(3, no_keyboard_);
  pc::Machine& m = pc::machine();
  if (m.clock.now_ns() != idle_clock_ns_) presenter_.mark_unchecked();
  pump();
  const std::uint64_t real = real_now();
  maybe_present(real);
  if (!m.keyboard.has_key()) {
    std::uint64_t deadline = real + timing_.idle_wait_ns;
    if (auto repeat = m.keyboard.next_repeat_ns())
      deadline = std::min(deadline, pacer_.real_for(*repeat));
    // Even for a key repeat already due the deadline lies 1 ms ahead, so the wait cannot become a
    // busy loop.
    wait_for_key(std::max(deadline, real + kMs));
  }
  // While the program waits for a key its clock follows real time exactly.
  m.clock.jump_to(pacer_.emulated_for(real_now()));
  idle_clock_ns_ = m.clock.now_ns();
}

}  // namespace front

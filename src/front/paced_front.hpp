// What a front with a player at it does for the machine, the same in the
// window and in the page: sync and the key wait pace the emulated clock
// against real time (pacing.hpp), and the screen is presented when it
// changed (presenter.hpp). A front derives from it and does its host's part:
// looking at the host's events, sleeping until input comes, drawing.
//
// sync: the host's events are looked at, the screen presented if due; then
// the front sleeps while the PC is ahead of real time, or the clock jumps on
// when real time is far ahead (a busy host). It asks to be called again a
// sync step of emulated time later, a longer one when neither the screen
// nor the input changed for a while (a menu waiting for the player), so the
// host wakes less often.
//
// wait_for_input (the program waits for a key that is not there): the
// front sleeps until input comes or, at the latest, an idle wait of real
// time or the next key repeat; while the program waits, its clock follows
// real time exactly.
#pragma once

#include <cstdint>

#include "front/pacing.hpp"
#include "front/presenter.hpp"
#include "pc/front.hpp"

namespace front {

class PacedFront : public pc::Front {
 public:
  struct Timing {
    std::uint64_t sync_step_ns, quiet_sync_step_ns, quiet_after_ns;
    std::uint64_t min_sleep_ns;  // no sleep shorter than this
    std::uint64_t idle_wait_ns;  // the longest sleep of a key wait with nothing to show
  };

  std::uint64_t sync(std::uint64_t now_ns) final;
  void wait_for_input() final;

  // Called by the front's entry right after power-on: the emulated clock's
  // present time is real time now.
  void start_clock();
  // From now on emulated time runs at 2^speed times real time (a replay's
  // viewer), starting from the clock as it stands; a sleep under way ends,
  // and the next present is whole.
  void pace(int speed);

 protected:
  // `no_keyboard`: why the run ends when the program waits for a key with
  // no display open.
  PacedFront(const Timing& timing, Presenter::Colours colours, const char* no_keyboard);

  // --- the host's part ----------------------------------------------------------
  // The host's clock, in nanoseconds.
  virtual std::uint64_t real_now() const = 0;
  virtual bool display_open() const = 0;
  // Takes the host's waiting events; true when input came.
  virtual bool pump() = 0;
  // sync's look at the events: all of them by default.
  virtual void look_at_events() { pump(); }
  // Presents the screen if a look at it is due at `real_ns`.
  virtual void maybe_present(std::uint64_t real_ns) = 0;
  // Sleeps while the emulated clock is ahead of real time; input may end it.
  virtual void sleep_until_due() = 0;
  // The key wait's sleep: until `real_deadline`, or input.
  virtual void wait_for_key(std::uint64_t real_deadline) = 0;

  // Input or a change on the screen just now: the sync steps are short.
  void note_activity() { last_activity_ns_ = real_now(); }

  const Timing timing_;
  Presenter presenter_;
  Pacer pacer_;
  std::uint64_t started_ns_ = 0;  // real time at start_clock
  std::uint64_t syncs_ = 0, clock_jumps_ = 0;

 private:
  const char* const no_keyboard_;
  std::uint64_t last_activity_ns_ = 0;  // real time of the last input or change on the screen
  std::uint64_t idle_clock_ns_ = ~std::uint64_t(0);  // the clock when a key wait ended
};

}  // namespace front

/*
 * Brings the emulated PC to its power-on state and keeps its devices in step with the clock.
 * power_on resets the shared machine and attaches the front; catch_up then delivers key repeats,
 * lets the front act, and sets the clock's next wake to the earliest time either needs.
 */
#include "pc/machine.hpp"

#include <algorithm>
#include <limits>

namespace pc {

namespace detail {
Machine the_machine;
}
using detail::the_machine;

namespace {
std::uint32_t ticks_at_time_of_day(std::int64_t epoch_seconds) {
  // The second modulo keeps times before 1970 in range: -1 becomes 86399.
  std::int64_t seconds_today = ((epoch_seconds % 86400) + 86400) % 86400;
  return std::uint32_t(seconds_today * kPitInputHz / 65536);
}
}  // namespace

void power_on(Front& front, const PowerOnSettings& settings) {
  Machine& m = the_machine;
  m.clock.reset();
  m.vga.reset();
  m.timer.reset(0, ticks_at_time_of_day(settings.epoch_seconds));
  m.keyboard.reset();
  // Has to follow the reset, which restores the default rate and delay.
  m.keyboard.set_typematic(settings.typematic.rate, settings.typematic.delay);
  m.mouse.power_on(settings.mouse_present);
  m.front = &front;
  m.epoch_at_power_on = settings.epoch_seconds;
  m.directories = settings.directories;
  m.data_files = settings.data_files;
  m.file_messages = FileMessages{};
  m.file_messages.program = settings.program_name;
  m.file_messages.data_file_size = settings.data_file_size;
  m.file_messages.saved_files = settings.saved_files;
  m.locks_held = 0;
  m.runtime = RuntimeState{};
  m.clock.wake_at(0);
}

void catch_up() {
  Machine& m = the_machine;
  if (m.locks_held > 0) return;
  std::uint64_t now = m.clock.now_ns();
  m.keyboard.update(now);
  std::uint64_t wake = std::numeric_limits<std::uint64_t>::max();
  if (m.front) {
    wake = m.front->sync(now);
    now = m.clock.now_ns();  // pacing may have moved the clock on
    m.keyboard.update(now);
  }
  if (auto repeat = m.keyboard.next_repeat_ns()) wake = std::min(wake, *repeat);
  // At least 1 ns ahead, even when the front answers with a time already past.
  m.clock.wake_at(std::max(wake, now + 1));
}

}  // namespace pc

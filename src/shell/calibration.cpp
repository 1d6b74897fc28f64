#include "shell/calibration.hpp"

#include <cstdint>

#include "machine/services.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

void set_delay_size() {
  // Start right at the beginning of a tick.
  uint16_t count = counter();
  while (counter() == count) {
  }
  count = counter();
  starting_delay = 0.0;
  while (counter() == count) starting_delay = starting_delay + 0.01;
  starting_delay = starting_delay / 2.0;
}

}  // namespace zelbrock

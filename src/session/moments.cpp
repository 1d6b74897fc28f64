/*
 * Keeps one receiver for the whole process and hands it each moment with the emulated time;
 * without one, moments are dropped.
 */
#include "session/moments.hpp"

#include "pc/machine.hpp"

namespace session {

namespace {
MomentReceiver& receiver() {
  static MomentReceiver the_receiver;
  return the_receiver;
}
}  // namespace

void tell_moment(pc::Moment moment) {
  if (receiver()) receiver()(moment, pc::machine().clock.now_ns());
}

void receive_moments(MomentReceiver r) { receiver() = std::move(r); }

}  // namespace session

// The page's controls for watching a replay (a link or a dropped file):
// the page's buttons and timeline (web/replay.js) queue commands, which this
// carries out on the replay's viewer (session/viewer.hpp) whenever the PC
// looks at the front, and it tells the page where the viewer stands, for
// the controls to show. It stands between the viewer and the browser front
// as the front the viewer shows, and is the viewer's host.
#pragma once

#include <cstdint>
#include <functional>

#include "front/browser/front.hpp"
#include "pc/front.hpp"
#include "session/viewer.hpp"

namespace front {

class BrowserViewer : public pc::Front, public session::ViewHost {
 public:
  explicit BrowserViewer(BrowserFront& front) : front_(front) {}
  // The viewer the commands drive; made after this, as it needs its host.
  void control(session::Viewer& viewer) { viewer_ = &viewer; }

  // --- the front the viewer shows: the browser front, the commands first -----
  bool open_display() override { return front_.open_display(); }
  void close_display() override { front_.close_display(); }
  std::uint64_t sync(std::uint64_t now_ns) override;
  void wait_for_input() override;
  void saved_files_changed() override { front_.saved_files_changed(); }
  void refresh_saved_files() override { front_.refresh_saved_files(); }
  bool lock_saved_files() override { return front_.lock_saved_files(); }
  void unlock_saved_files() override { front_.unlock_saved_files(); }

  // --- the viewer's host ------------------------------------------------------
  void pace(int speed) override { front_.pace(speed); }
  void hold_while(const std::function<bool()>& held) override;
  void busy() override { commands(); }
  void view_changed() override { tell(); }

 private:
  // Carries out the page's commands; tells the page where the viewer stands
  // now and then.
  void commands();
  void tell();

  BrowserFront& front_;
  session::Viewer* viewer_ = nullptr;
  double told_ms_ = 0;
};

}  // namespace front

/*
 * Turns the inputs the PC receives into script lines and appends them to a file. A tap call goes
 * through line_now, which adds the time, and lines_at, which puts the wait in front, to write,
 * which keeps the limits. Mouse motion and places are held back in unseen_ and merged; whatever
 * writes a later line flushes them first. start or start_continued installs the recorder as the
 * input tap, and finish or the destructor takes it off.
 */
#include "session/record.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/dos_directory.hpp"
#include "pc/host_file.hpp"
#include "pc/version.hpp"
#include "session/provenance.hpp"
#include "session/script.hpp"

namespace session {

namespace {

// The file for a recording, opened as every host file is (pc/host_file.hpp):
// a new one, or with `replace` an existing regular file emptied. Never
// follows a link; never blocks on a pipe.
int open_recording(const std::string& path, bool replace, std::string& error) {
  int fd = pc::create_new_file(path);
  if (fd >= 0) return fd;
  if (errno == EEXIST && !replace) {
    error = path + " exists: give another name, or add --overwrite to replace it";
    return -1;
  }
  if (errno == EEXIST) {
    const std::string not_regular = path + " is not a regular file: it is not replaced";
    struct stat st {};
    // lstat looks at the name itself, so a link is refused here even when it points to a regular
    // file.
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = not_regular;
      return -1;
    }
    // Checked again on what was opened, in case the name changed meanwhile.
    fd = pc::open_regular_file(path, O_WRONLY | O_TRUNC);
    if (fd >= 0) return fd;
    // These errors are reported as something other than a regular file; the rest fall through to
    // the general message with the system's reason.
    if (errno == EINVAL || errno == EISDIR || errno == ELOOP) {
      error = not_regular;
      return -1;
    }
  }
  error = "cannot create the recording " + path + ": " + std::strerror(errno);
  return -1;
}

// Writes all of `text` at the file's offset; false, with errno, when it
// cannot (a part may have gone out).
bool write_all(int fd, const std::string& text) {
  // A write may take only a part: of 10 bytes with 4 taken, the next round starts at byte 4 with 6
  // to go.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote == 0) errno = ENOSPC;  // nothing taken: no room
    if (wrote <= 0) return false;
    done += std::size_t(wrote);
  }
  return true;
}

// The `file` lines of the files the program saves, as the save directory
// holds them at power-on (its starting high-score table); a file that cannot
// be read, or that holds more than a script carries, is said in a comment.
std::string starting_files(const pc::PowerOnSettings& settings) {
  std::string lines;
  std::size_t carried = 0;
  for (const pc::SavedFile& saved : settings.saved_files) {
    const std::string path = pc::find_in_directory(settings.directories.save, saved.name);
    // A file that does not exist yet is normal and gets no line, not even a comment.
    if (path.empty()) continue;
    const int fd = pc::open_regular_file(path, O_RDONLY | O_CLOEXEC);
    std::string bytes;
    char buffer[4096];
    ssize_t got = 0;
    // Reads just past the limit at most, enough to know that the file is too large. The limit is
    // for all files together: were it 100 with 70 carried, a file of 40 would be left out with a
    // comment, and a later one of 20 would still fit.
    while (fd >= 0 && bytes.size() + carried <= kMaxCarriedFileBytes &&
           (got = ::read(fd, buffer, sizeof buffer)) != 0) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      bytes.append(buffer, std::size_t(got));
    }
    if (fd >= 0) ::close(fd);
    if (fd < 0 || got < 0) {
      lines += "# " + saved.name + " could not be read: the replay starts without it.\n";
    } else if (bytes.size() + carried > kMaxCarriedFileBytes) {
      lines += "# " + saved.name + " is too large to carry: the replay starts without it.\n";
    } else {
      carried += bytes.size();
      lines += file_lines(saved.name, bytes);
    }
  }
  return lines;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::create(const std::string& path, bool replace,
                                           std::string& error) {
  int fd = open_recording(path, replace, error);
  if (fd < 0) return nullptr;
  // The constructor is private, out of reach of std::make_unique. The recorder owns fd from here
  // and closes it in its destructor.
  return std::unique_ptr<Recorder>(new Recorder(fd, path));
}

Recorder::Recorder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

Recorder::~Recorder() {
  // Another tap may have been installed since; that one is left in place.
  if (pc::input_tap() == this) pc::set_input_tap(nullptr);
  write_unseen_motion();
  ::close(fd_);
}

void Recorder::start(const pc::PowerOnSettings& settings, const std::string& made_by) {
  write(std::string("# A session of ") + pc::program_version() + " recorded by " + made_by +
        ".\n"
        "# Replay it with zelbrock-headless FILE or zelbrock --replay FILE; it carries\n"
        "# the files this session's save directory started with.\n");
  write(provenance_lines());
  write(power_on_lines(settings.epoch_seconds, settings.mouse_present, settings.typematic));
  write(starting_files(settings));
  // The first wait counts from here. The tap goes in last, so that no input line can come before
  // the power-on lines.
  last_ns_ = pc::machine().clock.now_ns();
  pc::set_input_tap(this);
}

void Recorder::start_continued(const std::string& preamble, std::uint64_t spans_ns) {
  // The replay's waits and jumps count towards the limit on a script's time, as its bytes do
  // towards the limit on size.
  write(preamble, spans_ns);
  last_ns_ = pc::machine().clock.now_ns();
  pc::set_input_tap(this);
}

void Recorder::wait_to_now() {
  if (pc::input_tap() != this) return;
  write_unseen_motion();
  // With no lines to add, just the wait is written; last_ns_ moves along, so the next line does
  // not count that time again.
  lines_at(pc::machine().clock.now_ns(), "");
}

void Recorder::finish(const pc::RunEnded* ended) {
  if (pc::input_tap() != this) return;
  // With the tap gone, a second finish or a later wait_to_now does nothing.
  pc::set_input_tap(nullptr);
  write_unseen_motion();
  // Only status 0 becomes a step, with the wait before it; the other endings leave a comment,
  // which has no effect on the replay.
  if (!ended) write("# The program ended.\n");
  else if (ended->status == 0) line_now(script_line(step::End{}, ended->what()));
  else write("# The run ended with status " + std::to_string(ended->status) + ": " +
             ended->what() + ".\n");
}

void Recorder::write(const std::string& text, std::uint64_t spans_ns) {
  if (failed_) return;
  // Tested on the whole text before a byte goes out, so the file stops at a complete line.
  // Reaching a limit exactly is still allowed.
  if (bytes_ + text.size() > kMaxScriptBytes || spanned_ns_ + spans_ns > kMaxScriptTimeNs) {
    // Written on, it would be a script zelbrock-headless refuses whole.
    failed_ = true;
    std::fprintf(stderr,
                 "zelbrock: the recording %s holds as much as a script may (%zu bytes, a year "
                 "of waits and jumps); it stops here\n",
                 path_.c_str(), kMaxScriptBytes);
    return;
  }
  if (write_all(fd_, text)) {
    bytes_ += text.size();
    spanned_ns_ += spans_ns;
    return;
  }
  const int error = errno;
  failed_ = true;
  // What went out of these lines is taken back: the file ends with the line
  // before them, and replays up to there.
  const bool cut = ::ftruncate(fd_, off_t(bytes_)) == 0;
  std::fprintf(stderr, "zelbrock: the recording %s cannot be written (%s); it stops here%s\n",
               path_.c_str(), std::strerror(error),
               cut ? "" : ", and may end in part of a line");
}

void Recorder::lines_at(std::uint64_t at_ns, const std::string& lines, std::uint64_t jumped_ns) {
  // With the last line at 3 ms and this one at 10 ms, the wait is 7 ms. A moment before the last
  // line gives no wait instead of wrapping round to a huge one.
  const std::uint64_t waits = at_ns > last_ns_ ? at_ns - last_ns_ : 0;
  last_ns_ = at_ns;
  write(wait_lines(waits) + lines, waits + jumped_ns);
}

void Recorder::line_now(const std::string& line) {
  // The held motion came before this line, so it has to be written first to replay in that order.
  write_unseen_motion();
  lines_at(pc::machine().clock.now_ns(), line + "\n");
}

bool Recorder::key_down(std::uint8_t scan_code, std::optional<std::uint16_t> word) {
  line_now(script_line(step::KeyDown{scan_code, word}));
  return true;
}

bool Recorder::key_up(std::uint8_t scan_code) {
  line_now(script_line(step::KeyUp{scan_code}));
  return true;
}

bool Recorder::key_word(std::uint16_t word) {
  line_now(script_line(step::KeyWord{word}));
  return true;
}

bool Recorder::shift_state(std::uint8_t state) {
  line_now(script_line(step::ShiftState{state}));
  return true;
}

bool Recorder::typematic(const pc::Typematic& typematic) {
  line_now(script_line(step::Typematic{typematic}));
  return true;
}

// --- motion not seen yet --------------------------------------------------------

pc::MouseDriver Recorder::UnseenMotion::replayed() const {
  // Applies the parts in the same order as lines() writes them; the two must stay in step, since
  // combine trusts this result to stand for the replay.
  pc::MouseDriver driver = from;
  if (moved) driver = driver.after_motion(int(moved->dx), int(moved->dy));
  if (place) driver = driver.after_point(place->first, place->second);
  if (then) driver = driver.after_motion(int(then->dx), int(then->dy));
  return driver;
}

std::string Recorder::UnseenMotion::lines() const {
  std::string text;
  if (moved) text += script_line(step::MouseMove{int(moved->dx), int(moved->dy)}) + "\n";
  if (place) text += script_line(step::MousePoint{place->first, place->second}) + "\n";
  if (then) text += script_line(step::MouseMove{int(then->dx), int(then->dy)}) + "\n";
  return text;
}

void Recorder::combine(UnseenMotion next, const pc::MouseDriver& live, UnseenMotion alone) {
  const auto in_range = [](const std::optional<Mickeys>& m) {
    return !m || (m->dx >= kMinMickeys && m->dx <= kMaxMickeys && m->dy >= kMinMickeys &&
                  m->dy <= kMaxMickeys);
  };
  // The range test comes first because replayed() narrows the 64-bit sums to int. The comparison
  // catches merges that lose something: a pointer at the left edge moved by -8 and then +8 ends
  // away from the edge, while the sum 0 would leave it there.
  if (in_range(next.moved) && in_range(next.then) && next.replayed() == live) {
    unseen_ = std::move(next);
    return;
  }
  // The motion so far goes out at its own moment, and the new input starts a fresh group.
  write_unseen_motion();
  unseen_ = std::move(alone);
}

void Recorder::write_unseen_motion() {
  if (!unseen_) return;
  const UnseenMotion motion = std::move(*unseen_);
  unseen_.reset();
  // Uses the moment of the last motion, not the current time, so the wait to the next line counts
  // from there.
  lines_at(motion.at_ns, motion.lines());
}

bool Recorder::mouse_motion(int dx, int dy) {
  const pc::MouseDriver& driver = pc::machine().mouse;
  const std::uint64_t now = pc::machine().clock.now_ns();
  // Takes the driver as it stands before this motion, so the tap has to be told before the driver
  // is moved.
  UnseenMotion alone{driver, Mickeys{dx, dy}, std::nullopt, std::nullopt, now};
  if (!unseen_) {
    unseen_ = std::move(alone);
    return true;
  }
  UnseenMotion next = *unseen_;
  // Once a place is held, motion gathers after it. Motions of 3 and 4 add up to 7 in moved; after
  // a place, a further 2 goes into then.
  std::optional<Mickeys>& part = next.place ? next.then : next.moved;
  if (!part) part = Mickeys{};
  part->dx += dx;
  part->dy += dy;
  next.at_ns = now;
  combine(std::move(next), driver.after_motion(dx, dy), std::move(alone));
  return true;
}

bool Recorder::mouse_point(int x, int y) {
  const pc::MouseDriver& driver = pc::machine().mouse;
  const std::uint64_t now = pc::machine().clock.now_ns();
  UnseenMotion alone{driver, std::nullopt, std::pair{x, y}, std::nullopt, now};
  if (!unseen_) {
    unseen_ = std::move(alone);
    return true;
  }
  // The motion after the last place goes with the motion before it.
  UnseenMotion next = *unseen_;
  // Only the last place is kept: moved 7, a place, then 2 and a new place become moved 9 and the
  // new place. combine checks that the driver still comes out the same.
  if (next.then) {
    if (!next.moved) next.moved = Mickeys{};
    next.moved->dx += next.then->dx;
    next.moved->dy += next.then->dy;
    next.then.reset();
  }
  next.place = std::pair{x, y};
  next.at_ns = now;
  combine(std::move(next), driver.after_point(x, y), std::move(alone));
  return true;
}

// The program has now read the driver, so merging later motion into this group would change what
// it saw.
void Recorder::mouse_seen() { write_unseen_motion(); }

bool Recorder::mouse_buttons(std::uint16_t mask) {
  line_now(script_line(step::MouseButtons{mask}));
  return true;
}

bool Recorder::clock_jump(std::uint64_t from_ns, std::uint64_t to_ns) {
  write_unseen_motion();
  // With the last line at 1 s, a jump from 3 s to 10 s writes a wait of 2 s and a jump of 7 s, and
  // 9 s count towards the time limit.
  lines_at(from_ns, jump_lines(to_ns - from_ns), to_ns - from_ns);
  last_ns_ = to_ns;  // the next wait counts from where the clock landed
  return true;
}

void Recorder::snapshot_taken(const std::string& name) { line_now(script_line(step::Snap{name})); }

}  // namespace session

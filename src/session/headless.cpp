/*
 * Plays an input script against the emulated PC. load_script reads and parses the file,
 * script_power_on fits the power-on settings to it, and HeadlessFront carries the steps out. sync
 * does the steps that are due and returns when there is next something to do; wait_for_input moves
 * the emulated clock on and leaves the steps to a later sync. Both work from next_, due_ns_ and
 * last_step_ns_, which sync alone advances once the front is constructed.
 */
#include "session/headless.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "pc/host_file.hpp"
#include "pc/machine.hpp"
#include "session/png.hpp"

namespace session {

namespace {

// Reads the script at `path` (- for standard input) into `text`: at most
// one byte more than a script may hold, so that the parser can tell a
// longer one. What went wrong, when it cannot be read.
std::optional<std::string> read_script(const std::string& path, std::string& text) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "cannot read the script " + path + ": " + std::strerror(errno);
  std::optional<std::string> failure;
  struct stat st {};
  // A directory can be opened for reading, so it is caught here and gets a message of its own.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    failure = "the script " + path + " is a directory";
  } else {
    char buffer[1 << 16];
    while (text.size() <= kMaxScriptBytes) {
      // At least 1 inside the loop, as text holds no more than kMaxScriptBytes here; so a read of
      // 0 bytes means the end of the input.
      const std::size_t wanted = std::min(sizeof buffer, kMaxScriptBytes + 1 - text.size());
      const ssize_t got = ::read(fd, buffer, wanted);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        failure = "cannot read the script " + path + ": " + std::strerror(errno);
        break;
      }
      if (got == 0) break;
      text.append(buffer, std::size_t(got));
    }
  }
  // Standard input was not opened here and stays open.
  if (!standard_input) ::close(fd);
  return failure;
}

}  // namespace

std::variant<Script, std::string> load_script(const std::string& path,
                                              const std::string& program_name, std::string* text_out) {
  std::string text;
  if (auto failure = read_script(path, text)) return program_name + ": " + *failure;
  auto parsed = parse_script(text);
  if (auto* error = std::get_if<ScriptError>(&parsed))
    return path + ":" + std::to_string(error->line) + ": " + error->message;
  // Reached only when the script was read and parsed: after a failure the caller's string is
  // untouched.
  if (text_out) *text_out = std::move(text);
  return std::get<Script>(std::move(parsed));
}

pc::PowerOnSettings script_power_on(const Script& script, pc::PowerOnSettings base) {
  if (script.epoch_seconds) base.epoch_seconds = *script.epoch_seconds;
  // A script can take the mouse away but not add one that `base` lacks.
  if (!script.mouse_present) base.mouse_present = false;
  if (script.typematic) base.typematic = *script.typematic;
  return base;
}

HeadlessFront::HeadlessFront(Script script, bool display_available, std::uint64_t grace_ns)
    : script_(std::move(script)), display_available_(display_available), grace_ns_(grace_ns) {
  // The first wait counts from emulated time 0, later ones from the step before. With no steps,
  // script_done() holds from the start and due_ns_ is not used.
  if (!script_.steps.empty()) due_ns_ = script_.steps[0].wait_ns;
}

namespace {
void press_key(const ScriptKey& key, std::uint64_t now_ns) {
  pc::Keyboard& kb = pc::machine().keyboard;
  // Modifiers go down before the key, so that they are held when it arrives; they carry no key
  // word of their own.
  for (auto mod : key.modifiers) kb.press(mod, std::nullopt, now_ns);
  kb.press(key.scan_code, key.word, now_ns);
}
void release_key(const ScriptKey& key) {
  pc::Keyboard& kb = pc::machine().keyboard;
  kb.release(key.scan_code);
  // The key came up first; the modifiers follow in reverse, so the one pressed last is released
  // first.
  for (auto it = key.modifiers.rbegin(); it != key.modifiers.rend(); ++it) kb.release(*it);
}

// The lines of a recording, as the PC received them then: a key that finds
// the buffer full is lost, as it was then, rather than waiting for room.
void carry_out(const step::KeyDown& a, std::uint64_t now_ns) {
  pc::machine().keyboard.press(a.scan_code, a.word, now_ns);
}
void carry_out(const step::KeyUp& a, std::uint64_t) { pc::machine().keyboard.release(a.scan_code); }
void carry_out(const step::KeyWord& a, std::uint64_t) { pc::machine().keyboard.push(a.word); }
void carry_out(const step::ShiftState& a, std::uint64_t) {
  pc::machine().keyboard.set_shift_state(a.state);
}
void carry_out(const step::MousePoint& a, std::uint64_t) { pc::machine().mouse.point_at(a.x, a.y); }
void carry_out(const step::MouseButtons& a, std::uint64_t now_ns) {
  pc::machine().mouse.set_buttons(a.mask, now_ns);
}
void carry_out(const step::Jump& a, std::uint64_t now_ns) {
  // The step holds a distance, the clock takes a moment: at 5 ms, a jump of 2 ms lands on 7 ms.
  pc::machine().clock.jump_to(now_ns + a.ns);
}
void carry_out(const step::Typematic& a, std::uint64_t now_ns) {
  pc::machine().keyboard.configure_typematic(a.typematic, now_ns);
}
// Where a player took a replay over: nothing reaches the PC.
void carry_out(const step::Continued&, std::uint64_t) {}
}  // namespace

void HeadlessFront::script_over(int status, const std::string& why) { pc::end_run(status, why); }

std::optional<std::string> HeadlessFront::write_snapshot(const std::string& name) {
  for (const char* extension : {".png", ".raw"}) {
    const std::string path =
        snapshot_directory_ == "."
            ? name + extension
            : (std::filesystem::path(snapshot_directory_) / (name + extension)).string();
    // Reads errno when called, so it has to run before another call can change errno, or after
    // errno has been put back.
    auto failed = [&] { return "cannot write the snapshot " + path + ": " + std::strerror(errno); };
    const int fd = pc::create_fresh_file(path);
    if (fd < 0) return failed();
    // From here the stream owns fd and fclose closes both; only when fdopen fails is fd closed by
    // hand.
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
      const auto why = failed();
      ::close(fd);
      return why;
    }
    bool written = extension[1] == 'p' ? write_png(out, pc::video_memory, pc::kScreenWidth,
                                                   pc::kScreenHeight, pc::machine().vga.dac())
                                       : std::fwrite(pc::video_memory, 1, pc::kScreenBytes, out) ==
                                             std::size_t(pc::kScreenBytes);
    int error = errno;
    // Buffered bytes may reach the disk only now, so a failed close counts as a failed write, and
    // its errno is the one reported.
    if (std::fclose(out) != 0) written = false, error = errno;
    if (!written) {
      // Leaves no partial file behind. remove may change errno, hence the saved value is restored
      // before failed() reads it.
      std::remove(path.c_str());
      errno = error;
      return failed();
    }
  }
  return std::nullopt;
}

bool HeadlessFront::apply(const ScriptAction& action, std::uint64_t now_ns) {
  pc::Machine& m = pc::machine();
  // Tested before anything is pressed, so a refused step has had no effect and can be tried again
  // whole. The buffer counts as full with one slot still empty.
  if (std::holds_alternative<step::Key>(action) || std::holds_alternative<step::Press>(action)) {
    // Keys wait for room in the buffer, as a typist waits for a busy machine.
    if (m.keyboard.buffered() == pc::Keyboard::kBufferSlots - 1) return false;
  }
  std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, step::Key>) {
          // Down and up fall at the same emulated moment; a Press step leaves the key held until a
          // Release.
          press_key(a.key, now_ns);
          release_key(a.key);
        } else if constexpr (std::is_same_v<T, step::Press>) {
          press_key(a.key, now_ns);
        } else if constexpr (std::is_same_v<T, step::Release>) {
          release_key(a.key);
        } else if constexpr (std::is_same_v<T, step::MouseMove>) {
          m.mouse.move(a.dx, a.dy);
        } else if constexpr (std::is_same_v<T, step::MouseAt>) {
          // x is doubled for the driver and y is not: 160, 100 goes in as 320, 100. A MousePoint
          // step passes its x unchanged.
          m.mouse.move_to(a.x * 2, a.y);
        } else if constexpr (std::is_same_v<T, step::MouseButton>) {
          std::uint16_t b = m.mouse.buttons();
          // Changes the bits in the mask and keeps the other buttons: with 1 held, mask 2 down
          // gives 3, and mask 2 up gives 1 again.
          m.mouse.set_buttons(a.down ? (b | a.mask) : (b & ~a.mask), now_ns);
        } else if constexpr (std::is_same_v<T, step::Snap>) {
          if (auto failure = write_snapshot(a.name)) pc::end_run(kSnapshotFailed, *failure);
        } else if constexpr (std::is_same_v<T, step::End>) {
          script_over(0, "the script ended the run");
        } else {
          carry_out(a, now_ns);
        }
      },
      action);
  return true;
}

std::uint64_t HeadlessFront::sync(std::uint64_t now_ns) {
  while (next_ < script_.steps.size() && due_ns_ <= now_ns) {
    // The keyboard buffer is full: next_ and due_ns_ stay as they are, and the same step is tried
    // again 1 ms later. Steps behind it wait too, which keeps their order.
    if (!apply(script_.steps[next_].action, now_ns)) return now_ns + 1'000'000;
    now_ns = pc::machine().clock.now_ns();  // a `jump` moved it on
    last_step_ns_ = now_ns;
    // The wait counts from when the step was really carried out, not from when it was due: a step
    // due at 5 ms but done at 8 ms puts a following wait of 10 ms at 18 ms. Steps with no wait
    // between them run in the same call.
    if (++next_ < script_.steps.size()) due_ns_ = now_ns + script_.steps[next_].wait_ns;
  }
  if (script_done()) {
    // With the last step at 2 s, a trailing wait of 0.5 s and a grace of 1 s, the run ends at 3.5
    // s. An override of script_over may return, so a time is still given back.
    if (now_ns >= end_time()) script_over(3, "the script ran out before the program ended");
    return end_time();
  }
  return due_ns_;
}

void HeadlessFront::wait_for_input() {
  pc::Clock& clock = pc::machine().clock;
  if (script_done()) {
    // Nothing more will come; the trailing wait still passes first.
    std::uint64_t quiet_end = last_step_ns_ + script_.trailing_wait_ns;
    // The grace is left out here, since a program waiting for a key can do nothing more with it:
    // in the case above the run would end at 2.5 s.
    if (clock.now_ns() >= quiet_end) {
      script_over(3, "the script ran out while the program waits for a key");
      return;
    }
    clock.jump_to(quiet_end);
    return;
  }
  // Nothing can arrive before the next step, so the idle time is skipped.
  clock.jump_to(due_ns_);
}

}  // namespace session

/*
 * Plays a timed script into the emulated keyboard and mouse and writes screen snapshots. sync runs
 * the steps that are due and answers when it next wants a call, while wait_for_input moves the
 * emulated clock forward to the next step. next_ and due_ns_ hold the coming step and its time;
 * last_step_ns_ is where the trailing wait begins. Once the steps are used up, either method can
 * end the run with code 3.
 */
#include "pc/headless.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pc/host_file.hpp"
#include "pc/machine.hpp"
#include "pc/png.hpp"

namespace pc {

HeadlessFront::HeadlessFront(Script script, bool display_available, std::uint64_t grace_ns)
    : script_(std::move(script)), display_available_(display_available), grace_ns_(grace_ns) {
  if (!script_.steps.empty()) due_ns_ = script_.steps[0].wait_ns;
}

namespace {
// Modifiers go down first, without key words, so the shift state is already set when the key's own
// word is stored. A key with a word then repeats until release_key.
void press_key(const ScriptKey& key, std::uint64_t now_ns) {
  Keyboard& kb = machine().keyboard;
  for (auto mod : key.modifiers) kb.press(mod, std::nullopt, now_ns);
  kb.press(key.scan_code, key.word, now_ns);
}
void release_key(const ScriptKey& key) {
  Keyboard& kb = machine().keyboard;
  kb.release(key.scan_code);
  for (auto it = key.modifiers.rbegin(); it != key.modifiers.rend(); ++it) kb.release(*it);
}
}  // namespace

std::optional<std::string> HeadlessFront::write_snapshot(const std::string& name) {
  for (const char* extension : {".png", ".raw"}) {
    const std::string path =
        snapshot_directory_ == "."
            ? name + extension
            : (std::filesystem::path(snapshot_directory_) / (name + extension)).string();
    // Reads errno when called, so it has to run before anything that may change errno: hence the
    // message built ahead of close below, and errno put back after remove.
    auto failed = [&] { return "cannot write the snapshot " + path + ": " + std::strerror(errno); };
    const int fd = create_fresh_file(path);
    if (fd < 0) return failed();
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
      const auto why = failed();
      ::close(fd);
      return why;
    }
    bool written =
        extension[1] == 'p'
            ? write_png(out, video_memory, kScreenWidth, kScreenHeight, machine().vga.dac())
            : std::fwrite(video_memory, 1, kScreenBytes, out) == std::size_t(kScreenBytes);
    int error = errno;
    // fclose flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(out) != 0) written = false, error = errno;
    if (!written) {
      std::remove(path.c_str());
      errno = error;
      return failed();
    }
  }
  return std::nullopt;
}

// False means the step was not applied and has to be tried again. Only key presses can wait, when
// 15 words are buffered; releases, mouse steps and snapshots go through at once.
bool HeadlessFront::apply(const ScriptAction& action, std::uint64_t now_ns) {
  Machine& m = machine();
  if (std::holds_alternative<step::Key>(action) || std::holds_alternative<step::Press>(action)) {
    // Keys wait for room in the buffer, as a typist waits for a busy machine.
    if (m.keyboard.buffered() == Keyboard::kBufferSlots - 1) return false;
  }
  std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, step::Key>) {
          press_key(a.key, now_ns);
          release_key(a.key);
        } else if constexpr (std::is_same_v<T, step::Press>) {
          press_key(a.key, now_ns);
        } else if constexpr (std::is_same_v<T, step::Release>) {
          release_key(a.key);
        } else if constexpr (std::is_same_v<T, step::MouseMove>) {
          m.mouse.move(a.dx, a.dy);
        } else if constexpr (std::is_same_v<T, step::MouseAt>) {
          m.mouse.move_to(a.x * 2, a.y);
        } else if constexpr (std::is_same_v<T, step::MouseButton>) {
          std::uint16_t b = m.mouse.buttons();
          m.mouse.set_buttons(a.down ? (b | a.mask) : (b & ~a.mask), now_ns);
        } else if constexpr (std::is_same_v<T, step::Snap>) {
          if (auto failure = write_snapshot(a.name)) end_run(kSnapshotFailed, *failure);
        } else if constexpr (std::is_same_v<T, step::End>) {
          end_run(0, "the script ended the run");
        }
      },
      action);
  return true;
}

std::uint64_t HeadlessFront::sync(std::uint64_t now_ns) {
  while (next_ < script_.steps.size() && due_ns_ <= now_ns) {
    // A full buffer leaves next_ and due_ns_ alone and asks for another call 1 ms later, so the
    // steps keep their order.
    if (!apply(script_.steps[next_].action, now_ns)) return now_ns + 1'000'000;
    last_step_ns_ = now_ns;
    // The wait counts from when this step ran, not from when it was due: a step due at 100 ms but
    // run at 105 puts a following 20 ms wait's end at 125.
    if (++next_ < script_.steps.size()) due_ns_ = now_ns + script_.steps[next_].wait_ns;
  }
  if (script_done()) {
    if (now_ns >= end_time()) end_run(3, "the script ran out before the program ended");
    return end_time();
  }
  return due_ns_;
}

void HeadlessFront::wait_for_input() {
  Clock& clock = machine().clock;
  if (script_done()) {
    // Nothing more will come; the trailing wait still passes first.
    std::uint64_t quiet_end = last_step_ns_ + script_.trailing_wait_ns;
    if (clock.now_ns() >= quiet_end)
      end_run(3, "the script ran out while the program waits for a key");
    clock.jump_to(quiet_end);
    return;
  }
  clock.jump_to(due_ns_);
}

}  // namespace pc

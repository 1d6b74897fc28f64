// Recording and replaying what the PC received. A front that behaves as the
// window front does on a busy host (input at arbitrary syncs and key waits,
// the clock jumped on behind the program's back, keys dropped by a full
// buffer, held keys repeating) drives a program that writes down everything
// it reads and when; the recording, played by the headless front, must give
// the program exactly the same run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pc/bios.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "pc/scancodes.hpp"
#include "session/headless.hpp"
#include "session/record.hpp"

namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kMs = 1'000'000;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- the program: what it reads, and the clock at each reading ---------------

std::vector<std::uint64_t> trace;

void note(std::uint64_t value) {
  trace.push_back(pc::machine().clock.now_ns());
  trace.push_back(value);
}

void read_everything_forever() {
  for (std::uint64_t pass = 0;; ++pass) {
    if (pc::dos_kbhit()) note(std::uint64_t(pc::dos_getch()));
    if (pass % 3000 == 2999) {  // a few ticks without a look at the mouse, as a pause
      const std::uint16_t start = pc::peek(0x40, 0x6C);
      while (std::uint16_t(pc::peek(0x40, 0x6C) - start) < 3) {
      }
    }
    auto status = pc::int33({0x03});
    note(std::uint64_t(status.bx) << 32 | std::uint64_t(status.cx) << 16 | status.dx);
    auto motion = pc::int33({0x0B});
    note(std::uint64_t(motion.cx) << 16 | motion.dx);
    note(pc::peek(0x40, 0x6C));
    if (pass % 7 == 0) note(pc::int16_shift_state());
    if (pass % 5000 == 4999) note(std::uint64_t(pc::dos_getch()) | 1u << 20);  // blocks
  }
}

// --- a front that drives the PC as a busy host's window does -------------------

class BusyHostFront : public pc::Front {
 public:
  // `retypes`: the player changes the keyboard's typematic setting now and
  // then, as the settings screen does.
  BusyHostFront(std::uint64_t seed, std::uint64_t run_ns, bool retypes = false)
      : random_(seed), end_ns_(run_ns), retypes_(retypes) {}

  // The mouse motions and places delivered.
  std::uint64_t motions() const { return motions_; }

  bool open_display() override { return true; }
  void close_display() override {}

  std::uint64_t sync(std::uint64_t now_ns) override {
    if (now_ns >= end_ns_) pc::end_run(0, "the window was closed");
    if (chance(30)) deliver_some();
    if (chance(3)) jump_by(between(1, 90 * kMs));  // the pacer: the host was busy
    if (chance(5)) deliver_some();
    if (retypes_ && chance(1))
      pc::machine().keyboard.configure_typematic(
          {std::uint8_t(between(0, pc::kTypematicRates - 1)), std::uint8_t(between(0, 3))}, pc::machine().clock.now_ns());
    return pc::machine().clock.now_ns() + between(200'000, 3 * kMs);
  }

  void wait_for_input() override {
    if (chance(50)) deliver_some();
    if (chance(80)) jump_by(between(1, 300 * kMs));  // real time passed in the wait
    if (chance(30)) press_some_key();
  }

 private:
  bool chance(int percent) { return between(0, 99) < std::uint64_t(percent); }
  std::uint64_t between(std::uint64_t low, std::uint64_t high) {
    return std::uniform_int_distribution<std::uint64_t>(low, high)(random_);
  }
  void jump_by(std::uint64_t ns) {
    pc::Clock& clock = pc::machine().clock;
    clock.jump_to(clock.now_ns() + ns);
  }

  void press_some_key() {
    struct Key {
      std::uint8_t scan;
      std::optional<std::uint16_t> word;
    };
    static const Key keys[] = {{0x1E, 0x1E61}, {0x30, 0x3062}, {pc::scan::kUp, 0x4800},
                               {pc::scan::kLeftShift, std::nullopt}, {0x35, 0x353F},
                               {pc::scan::kEsc, 0x011B}};
    const Key& k = keys[between(0, std::size(keys) - 1)];
    pc::Machine& m = pc::machine();
    m.keyboard.press(k.scan, k.word, m.clock.now_ns());
    held_.push_back(k.scan);
  }

  void deliver_some() {
    pc::Machine& m = pc::machine();
    for (std::uint64_t n = between(1, 3); n > 0; --n) {
      switch (between(0, 10)) {
        case 0: case 1:
          press_some_key();
          break;
        case 2:  // let a held key go, perhaps after it repeated
          if (!held_.empty()) {
            m.keyboard.release(held_.back());
            held_.pop_back();
          }
          break;
        case 3:  // a burst of typing that overflows the buffer
          for (int i = 0; i < 20; ++i) {
            m.keyboard.press(0x2D, 0x2D78, m.clock.now_ns());
            m.keyboard.release(0x2D);
          }
          break;
        case 4: m.keyboard.push(0x0082); break;  // text from an input method
        case 5: m.keyboard.set_shift_state(std::uint8_t(between(0, 1) ? 0x40 : 0x20)); break;
        case 6:
          m.mouse.move(int(between(0, 60)) - 30, int(between(0, 40)) - 20);
          ++motions_;
          break;
        case 7:
          m.mouse.point_at(int(between(0, 639)), int(between(0, 199)));
          ++motions_;
          break;
        case 8:  // a fast mouse, followed by the host's pointer or held at an edge
          for (std::uint64_t i = between(2, 12); i > 0; --i) {
            m.mouse.move(int(between(0, 800)) - 400, int(between(0, 7)) - 3);
            ++motions_;
            if (chance(50)) {
              m.mouse.point_at(int(between(0, 639)), int(between(0, 199)));
              ++motions_;
            }
          }
          break;
        default: m.mouse.set_buttons(std::uint16_t(between(0, 7)), m.clock.now_ns()); break;
      }
    }
  }

  std::mt19937_64 random_;
  std::uint64_t end_ns_;
  bool retypes_;
  std::vector<std::uint8_t> held_;
  std::uint64_t motions_ = 0;
};

struct ProgramRun {
  std::vector<std::uint64_t> trace;
  int status = -1;
  std::uint64_t end_ns = 0;
};

ProgramRun run_program(pc::Front& front, const pc::PowerOnSettings& settings,
                       session::Recorder* record = nullptr) {
  trace.clear();
  pc::power_on(front, settings);
  if (record) record->start(settings);
  ProgramRun run;
  try {
    read_everything_forever();
  } catch (const pc::RunEnded& ended) {
    run.status = ended.status;
    if (record) record->finish(&ended);
  }
  run.trace = std::move(trace);
  run.end_ns = pc::machine().clock.now_ns();
  return run;
}

// The first reading where two runs part, for the failure message.
std::string first_difference(const std::vector<std::uint64_t>& a,
                             const std::vector<std::uint64_t>& b) {
  for (std::size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2)
    if (a[i] != b[i] || a[i + 1] != b[i + 1])
      return "reading " + std::to_string(i / 2) + ": recorded " + std::to_string(a[i + 1]) +
             " at " + std::to_string(a[i]) + " ns, replayed " + std::to_string(b[i + 1]) +
             " at " + std::to_string(b[i]) + " ns";
  return "one run is longer: " + std::to_string(a.size() / 2) + " and " +
         std::to_string(b.size() / 2) + " readings";
}

TEST(Recorder, ARecordedBusySessionReplaysHeadlessToTheSameRun) {
  for (std::uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    pc::PowerOnSettings settings;
    // Seed 2 records on a host whose clock is past 2038.
    settings.epoch_seconds = seed == 2 ? 4'102'444'800 : 1'700'000'000 + std::int64_t(seed);
    settings.mouse_present = seed != 3;
    std::string error;
    auto record = session::Recorder::create("busy.zbs", true, error);
    ASSERT_TRUE(record) << error;
    BusyHostFront host(seed, 6'000 * kMs);
    ProgramRun recorded = run_program(host, settings, record.get());
    record.reset();
    ASSERT_EQ(recorded.status, 0);

    auto loaded = session::load_script("busy.zbs");
    ASSERT_TRUE(std::holds_alternative<session::Script>(loaded)) << std::get<std::string>(loaded);
    session::Script script = std::get<session::Script>(std::move(loaded));
    pc::PowerOnSettings replay_settings = session::script_power_on(script, {});
    EXPECT_EQ(replay_settings.epoch_seconds, settings.epoch_seconds);
    EXPECT_EQ(replay_settings.mouse_present, settings.mouse_present);
    session::HeadlessFront replayer(std::move(script));
    ProgramRun replayed = run_program(replayer, replay_settings);

    EXPECT_EQ(replayed.status, 0) << "the replay ends at the recorded `end`";
    EXPECT_EQ(replayed.end_ns, recorded.end_ns);
    EXPECT_GT(recorded.trace.size(), 100'000u);
    EXPECT_TRUE(recorded.trace == replayed.trace)
        << first_difference(recorded.trace, replayed.trace);
    // Motion delivered in a row, unseen between, went into fewer lines.
    std::istringstream lines(read_file("busy.zbs"));
    std::uint64_t motion_lines = 0;
    for (std::string line; std::getline(lines, line);)
      motion_lines += line.rfind("mouse move", 0) == 0 || line.rfind("mouse point", 0) == 0;
    if (settings.mouse_present) {
      EXPECT_LT(motion_lines, host.motions());
    }
  }
}

// A keyboard set to repeat at another rate at power-on, and changed while
// the program runs: the recording states both, and the replay repeats the
// held keys at the same moments.
TEST(Recorder, TheKeyboardsTypematicSettingReplaysExactly) {
  pc::PowerOnSettings settings;
  settings.typematic = {0, 0};  // 30 a second after 250 ms
  std::string error;
  auto record = session::Recorder::create("typematic.zbs", true, error);
  ASSERT_TRUE(record) << error;
  BusyHostFront host(4, 6'000 * kMs, true);
  ProgramRun recorded = run_program(host, settings, record.get());
  record.reset();
  ASSERT_EQ(recorded.status, 0);
  const std::string text = read_file("typematic.zbs");
  EXPECT_NE(text.find("\ntypematic 250ms 30\n"), std::string::npos) << "on the power-on lines";
  std::istringstream lines(text);
  int changes = 0;
  for (std::string line; std::getline(lines, line);) changes += line.rfind("typematic ", 0) == 0;
  EXPECT_GT(changes, 3) << "the changes while it ran";

  auto loaded = session::load_script("typematic.zbs");
  ASSERT_TRUE(std::holds_alternative<session::Script>(loaded)) << std::get<std::string>(loaded);
  session::Script script = std::get<session::Script>(std::move(loaded));
  pc::PowerOnSettings replay_settings = session::script_power_on(script, {});
  EXPECT_EQ(replay_settings.typematic, settings.typematic);
  session::HeadlessFront replayer(std::move(script));
  ProgramRun replayed = run_program(replayer, replay_settings);
  EXPECT_EQ(replayed.end_ns, recorded.end_ns);
  EXPECT_TRUE(recorded.trace == replayed.trace) << first_difference(recorded.trace, replayed.trace);

  // Replayed at the keyboard's own setting throughout, the run parts: the
  // typematic lines are what kept it exact.
  loaded = session::load_script("typematic.zbs");
  session::Script plain = std::get<session::Script>(std::move(loaded));
  plain.typematic.reset();
  std::vector<session::ScriptStep> kept;
  std::uint64_t carried_ns = 0;
  for (const session::ScriptStep& s : plain.steps) {
    if (std::holds_alternative<session::step::Typematic>(s.action)) {
      carried_ns += s.wait_ns;
      continue;
    }
    kept.push_back({s.wait_ns + carried_ns, s.action});
    carried_ns = 0;
  }
  plain.steps = std::move(kept);
  const pc::PowerOnSettings plain_settings = session::script_power_on(plain, {});
  session::HeadlessFront other(std::move(plain));
  EXPECT_FALSE(run_program(other, plain_settings).trace == recorded.trace);
}

// --- the recording's file -----------------------------------------------------

TEST(RecordFile, IsNewOrAnExistingRegularFileReplacedWhenAsked) {
  for (const char* name : {"new.zbs", "kept.zbs", "replaced.zbs", "target.txt", "link.zbs",
                           "dir.zbs", "pipe.zbs"})
    fs::remove_all(name);
  std::ofstream("kept.zbs") << "mine\n";
  std::ofstream("replaced.zbs") << "old session, longer than the new one will be at first\n";
  std::ofstream("target.txt") << "not to be touched\n";
  fs::create_symlink("target.txt", "link.zbs");
  fs::create_directory("dir.zbs");
  ASSERT_EQ(mkfifo("pipe.zbs", 0600), 0);
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  struct Case {
    const char* path;
    bool replace;
    const char* error;  // a part of the message, or null when it is created
  };
  for (const Case& c : {Case{"new.zbs", false, nullptr}, Case{"kept.zbs", false, "--overwrite"},
                        Case{"replaced.zbs", true, nullptr},
                        Case{"link.zbs", false, "--overwrite"},
                        Case{"link.zbs", true, "not a regular file"},
                        Case{"dir.zbs", true, "not a regular file"},
                        Case{"pipe.zbs", true, "not a regular file"},
                        Case{"no/such/dir.zbs", false, "cannot create"}}) {
    std::string error;
    auto record = session::Recorder::create(c.path, c.replace, error);
    EXPECT_EQ(record == nullptr, c.error != nullptr) << c.path << ": " << error;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    } else if (record) {
      record->start(pc::PowerOnSettings{});
    }
  }
  EXPECT_EQ(read_file("kept.zbs"), "mine\n");
  EXPECT_EQ(read_file("target.txt"), "not to be touched\n");
  EXPECT_EQ(read_file("replaced.zbs").rfind("# A session of", 0), 0u);
  EXPECT_NE(read_file("replaced.zbs").find("\ntime 770558400\n"), std::string::npos);
}

TEST(RecordFile, AWriteThatFailsIsReportedOnceAndThePcGoesOn) {
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  fs::remove("full.zbs");
  std::string error;
  auto record = session::Recorder::create("full.zbs", false, error);
  ASSERT_TRUE(record) << error;
  record->start(pc::PowerOnSettings{});
  // The file may grow by a few lines more, as on a disk that fills up.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit before = limit;
  limit.rlim_cur = fs::file_size("full.zbs") + 60;
  setrlimit(RLIMIT_FSIZE, &limit);
  testing::internal::CaptureStderr();
  pc::Keyboard& kb = pc::machine().keyboard;
  for (int i = 0; i < 20; ++i) kb.press(0x1E, 0x1E61, pc::machine().clock.now_ns());
  const std::string err = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(kb.buffered(), 15) << "the keys reached the PC";
  const std::string message = "the recording full.zbs cannot be written";
  ASSERT_NE(err.find(message), std::string::npos) << err;
  EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos) << "only once: " << err;
  record.reset();
  EXPECT_EQ(pc::input_tap(), nullptr);
  // The line the limit cut through is taken back: what is left replays.
  const std::string text = read_file("full.zbs");
  EXPECT_EQ(text.back(), '\n') << text;
  auto loaded = session::load_script("full.zbs");
  ASSERT_TRUE(std::holds_alternative<session::Script>(loaded)) << std::get<std::string>(loaded);
  EXPECT_EQ(std::get<session::Script>(loaded).steps.size(), 2u) << "the whole lines written";
}

// A disk that fills up for real: a small file system of its own (root only).
TEST(RecordFile, OnAFullDiskTheRecordingEndsWithItsLastWholeLine) {
  char directory[] = "/tmp/zelbrock-full-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  if (geteuid() != 0 || mount("zelbrock-test", directory, "tmpfs", 0, "size=4k") != 0) {
    rmdir(directory);
    GTEST_SKIP() << "no small file system to fill (it needs root)";
  }
  struct Unmount {
    const char* path;
    ~Unmount() {
      umount2(path, MNT_DETACH);
      rmdir(path);
    }
  } unmount{directory};
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  const std::string path = std::string(directory) + "/full.zbs";
  std::string error;
  auto record = session::Recorder::create(path, false, error);
  ASSERT_TRUE(record) << error;
  record->start(pc::PowerOnSettings{});
  testing::internal::CaptureStderr();
  pc::Machine& m = pc::machine();
  for (int i = 0; i < 400; ++i) {  // more lines than 4 KiB hold
    m.clock.advance(1'234'567);
    m.keyboard.press(0x1E, 0x1E61, m.clock.now_ns());
    m.keyboard.release(0x1E);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  record.reset();
  EXPECT_NE(err.find("cannot be written (No space left on device); it stops here\n"),
            std::string::npos)
      << err;
  const std::string text = read_file(path);
  EXPECT_GT(text.size(), 3000u);
  EXPECT_EQ(text.back(), '\n');
  auto loaded = session::load_script(path);
  ASSERT_TRUE(std::holds_alternative<session::Script>(loaded)) << std::get<std::string>(loaded);
  EXPECT_GT(std::get<session::Script>(loaded).steps.size(), 100u);
}

// Motion and places the program has not seen are written as one, at the
// program's next call of the driver; motion that would not leave the driver
// as it came (the pointer held at an edge and brought back) is not combined.
TEST(RecordFile, MotionTheProgramHasNotSeenIsOneLine) {
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  fs::remove("motion.zbs");
  std::string error;
  auto record = session::Recorder::create("motion.zbs", false, error);
  ASSERT_TRUE(record) << error;
  record->start(pc::PowerOnSettings{});
  auto motion_lines = [] {
    std::istringstream in(read_file("motion.zbs"));
    std::string lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("mouse", 0) == 0) lines += line + "\n";
    return lines;
  };
  pc::MouseDriver& mouse = pc::machine().mouse;
  for (int i = 0; i < 100; ++i) mouse.move(1, 0);
  mouse.move(4, 1);
  mouse.point_at(100, 50);
  mouse.move(2, 2);
  pc::machine().clock.advance(5'000'000);  // the program busy, not reading
  mouse.move(3, 0);
  EXPECT_EQ(motion_lines(), "") << "nothing is written before the program looks";
  pc::int33({0x0B});
  EXPECT_EQ(motion_lines(), "mouse move 104 1\nmouse point 100 50\nmouse move 5 2\n");
  mouse.move(-1000, 0);  // to the left edge, and back
  mouse.move(10, 0);
  pc::int33({0x03});
  EXPECT_EQ(motion_lines(),
            "mouse move 104 1\nmouse point 100 50\nmouse move 5 2\n"
            "mouse move -1000 0\nmouse move 10 0\n");
  EXPECT_EQ(mouse.x(), 10);
}

TEST(RecordFile, WaitsAndJumpsLongerThanADayAreWrittenInDays) {
  constexpr std::uint64_t kDay = 86'400ull * 1'000'000'000ull;
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  fs::remove("days.zbs");
  std::string error;
  auto record = session::Recorder::create("days.zbs", false, error);
  ASSERT_TRUE(record) << error;
  record->start(pc::PowerOnSettings{});
  pc::Machine& m = pc::machine();
  m.clock.jump_to(3 * kDay + 5);          // a host asleep for three days
  m.clock.advance(2 * kDay + kDay / 2);   // the program on for two and a half
  m.keyboard.press(0x1E, 0x1E61, m.clock.now_ns());
  record.reset();

  auto loaded = session::load_script("days.zbs");
  ASSERT_TRUE(std::holds_alternative<session::Script>(loaded)) << std::get<std::string>(loaded);
  std::uint64_t total = 0, jumps = 0;
  for (const auto& step : std::get<session::Script>(loaded).steps) {
    EXPECT_LE(step.wait_ns, kDay);
    total += step.wait_ns;
    if (auto* jump = std::get_if<session::step::Jump>(&step.action)) {
      EXPECT_LE(jump->ns, kDay);
      total += jump->ns;
      jumps += jump->ns;
    }
  }
  EXPECT_EQ(jumps, 3 * kDay + 5);
  EXPECT_EQ(total, 5 * kDay + kDay / 2 + 5) << "the key comes at the moment it came";
}

TEST(RecordFile, StopsWhereItWouldHoldMoreThanAScriptMay) {
  constexpr std::uint64_t kDay = 86'400ull * 1'000'000'000ull;
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  fs::remove("year.zbs");
  std::string error;
  auto record = session::Recorder::create("year.zbs", false, error);
  ASSERT_TRUE(record) << error;
  record->start(pc::PowerOnSettings{});
  pc::Machine& m = pc::machine();
  testing::internal::CaptureStderr();
  for (int day = 0; day < 400; ++day) {  // a key a day, the program running between
    m.clock.advance(kDay);
    m.keyboard.press(0x1E, 0x1E61, m.clock.now_ns());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  record.reset();
  EXPECT_NE(err.find("the recording year.zbs holds as much as a script may"), std::string::npos)
      << err;
  auto loaded = session::load_script("year.zbs");
  ASSERT_TRUE(std::holds_alternative<session::Script>(loaded)) << std::get<std::string>(loaded);
  EXPECT_EQ(std::get<session::Script>(loaded).steps.size(), 365u) << "a year of it, replayable";
}

}  // namespace

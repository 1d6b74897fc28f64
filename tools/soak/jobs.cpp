/*
 * Splits one soak among forked child processes and merges what they report. Each child runs its
 * share, writes its result as text into a pipe of its own and exits, while the parent keeps the
 * read ends. Once the forks are done, the parent takes the workers in job order: it drains the
 * pipe, reaps the child, parses the text and adds it to the total. The total is built from that
 * text and the exit status alone, since a child's memory is not shared with the parent.
 */
#include "soak/jobs.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace zb_soak {

namespace {

constexpr std::size_t kKeptFailures = 20;  // as one soak keeps

// A worker's result, one field a line, the failures last.
std::string result_to_text(const SoakResult& r) {
  // The numbers share one line, in the order result_from_text reads them, so a new field must go
  // into both at the same place. A failure must not contain a newline, because the reader splits
  // on it.
  std::ostringstream s;
  s << r.games << ' ' << r.runs << ' ' << r.games_by_style[0] << ' ' << r.games_by_style[1] << ' '
    << r.games_by_style[2] << ' ' << r.games_by_style[3] << ' ' << r.ended_by_stack << ' '
    << r.ended_by_escape << ' ' << r.high_score_entries << ' ' << r.landings << ' '
    << r.line_clears << ' ' << r.checks << ' ' << r.violations << ' ' << r.emulated_ns << ' '
    << r.failures.size() << '\n';
  for (const std::string& failure : r.failures) s << failure << '\n';
  return s.str();
}

bool result_from_text(const std::string& text, SoakResult& r) {
  std::istringstream s(text);
  std::size_t failures = 0;
  s >> r.games >> r.runs >> r.games_by_style[0] >> r.games_by_style[1] >> r.games_by_style[2] >>
      r.games_by_style[3] >> r.ended_by_stack >> r.ended_by_escape >> r.high_score_entries >>
      r.landings >> r.line_clears >> r.checks >> r.violations >> r.emulated_ns >> failures;
  if (!s) return false;
  // Skips the newline after the count; otherwise the first getline would yield an empty line and
  // the last failure would be lost.
  s.ignore(1);
  // Counts down only after a line was read: with 3 announced and 2 present it stops at 1, and the
  // report is rejected.
  for (std::string line; failures > 0 && std::getline(s, line); --failures)
    r.failures.push_back(line);
  return failures == 0;
}

void add_result(SoakResult& sum, const SoakResult& part, const std::string& label) {
  sum.games += part.games;
  sum.runs += part.runs;
  for (int style = 0; style < 4; ++style) sum.games_by_style[style] += part.games_by_style[style];
  sum.ended_by_stack += part.ended_by_stack;
  sum.ended_by_escape += part.ended_by_escape;
  sum.high_score_entries += part.high_score_entries;
  sum.landings += part.landings;
  sum.line_clears += part.line_clears;
  sum.checks += part.checks;
  sum.violations += part.violations;
  sum.emulated_ns += part.emulated_ns;
  // Earlier jobs fill the list first; failures past the limit are dropped, though violations still
  // counts them.
  for (const std::string& failure : part.failures)
    if (sum.failures.size() < kKeptFailures) sum.failures.push_back(label + failure);
}

void write_all(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    // A pipe may take only part of the text, so the loop goes on from what was accepted.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += std::size_t(n);
  }
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file comes only when every write end is closed, which is why the parent closes its
    // own copy after the fork.
    if (n <= 0) return text;
    text.append(buffer, std::size_t(n));
  }
}

struct Worker {
  pid_t pid = -1;
  int from = -1;  // the read end of its pipe
};

}  // namespace

std::uint64_t job_seed(std::uint64_t seed, int job) {
  if (job == 0) return seed;
  // Unsigned arithmetic wraps, and each step is reversible, so two different jobs above 0 never
  // get the same seed.
  std::uint64_t z = seed + std::uint64_t(job) * 0x9E3779B97F4A7C15ull;  // splitmix64
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<JobShare> share_out(const SoakOptions& options, int jobs) {
  // With 0 games this still gives one job, which keeps the divisions below from dividing by zero.
  jobs = std::max(1, std::min(jobs, options.games));
  std::vector<JobShare> shares;
  for (int job = 0; job < jobs; ++job) {
    JobShare share;
    share.seed = job_seed(options.seed, job);
    // 10 games over 4 jobs give 3, 3, 2 and 2.
    share.games = options.games / jobs + (job < options.games % jobs ? 1 : 0);
    share.work_dir = (std::filesystem::path(options.work_dir) / ("job-" + std::to_string(job))).string();
    shares.push_back(share);
  }
  return shares;
}

SoakResult run_soak_jobs(const SoakOptions& options, int jobs) {
  const std::vector<JobShare> shares = share_out(options, jobs);
  const auto start = std::chrono::steady_clock::now();
  std::fflush(nullptr);  // nothing buffered is written twice by the workers
  std::vector<Worker> workers;
  for (const JobShare& share : shares) {
    int pipe_ends[2];
    Worker worker;
    if (::pipe(pipe_ends) == 0) {
      worker.pid = ::fork();
      if (worker.pid == 0) {
        ::close(pipe_ends[0]);
        SoakOptions mine = options;
        mine.seed = share.seed;
        mine.games = share.games;
        mine.work_dir = share.work_dir;
        if (!options.failure_dir.empty()) mine.failure_dir = share.work_dir;
        write_all(pipe_ends[1], result_to_text(run_soak(mine)));
        ::_exit(0);
      }
      ::close(pipe_ends[1]);
      worker.from = pipe_ends[0];
      // With from at -1 the parent skips both read and wait; waitpid on a pid of -1 would reap any
      // child.
      if (worker.pid < 0) ::close(worker.from), worker.from = -1;
    }
    workers.push_back(worker);
  }

  SoakResult total;
  for (std::size_t job = 0; job < workers.size(); ++job) {
    const std::string label = "job " + std::to_string(job) + " (soak --seed " +
                              std::to_string(shares[job].seed) + " --games " +
                              std::to_string(shares[job].games) + "), ";
    const Worker& worker = workers[job];
    std::string text;
    int status = 0;
    if (worker.from >= 0) {
      // Reads before waiting, as a child with a report larger than the pipe holds cannot exit
      // until it is drained.
      text = read_all(worker.from);
      ::close(worker.from);
      while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    SoakResult part;
    // The pid is tested first because status is still 0 for a worker never started, which looks
    // like a normal exit.
    if (worker.pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !result_from_text(text, part)) {
      // Drops fields a failed parse may have filled in.
      part = SoakResult{};
      part.violations = 1;
      part.failures.push_back(worker.pid < 0                ? "could not be started"
                              : WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                                    : "ended without its report");
    }
    add_result(total, part, label);
  }
  // Elapsed time, not a sum, since the workers overlap.
  total.host_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return total;
}

}  // namespace zb_soak

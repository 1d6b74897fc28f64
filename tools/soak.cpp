// soak: plays many headless games of the whole program with random input
// and checks the board, the high-score table and the way back to the menu
// (tools/soak/driver.hpp says what exactly). Prints the games per second of
// host time and the invariant checks made and failed; the exit status is 1
// when any failed.
//
//   soak [--games N] [--seed S] [--per-run K] [--jobs J] [--data DIR] [--work DIR]
//
// N games (default 1000), K games per run of the program (default 10),
// input from seed S (default 1); the data files from DIR (default the
// build's game directory); the program runs in --work (default a fresh
// directory under the system's temporary directory). The soak is the same
// on every host for the same seed, so a failure is reproduced by running
// it again; for a first look, the input each game that broke an invariant
// got is written to the work directory as game-N.input (the scripts one
// after the other, each marked with the emulated time it began).
//
// --jobs J shares the N games out among J processes, one per core
// (tools/soak/jobs.hpp): each plays its share with a seed of its own in
// WORK/job-NUMBER, and the report adds them up; a failure names the job and
// the soak command that plays that job alone.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "soak/driver.hpp"
#include "soak/jobs.hpp"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: soak [--games N] [--seed S] [--per-run K] [--jobs J] [--data DIR] "
               "[--work DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  zb_soak::SoakOptions options;
  int jobs = 1;
  const char* env_data = std::getenv("ZELBROCK_GAME_DIR");
  options.data_dir = env_data ? env_data : ZELBROCK_SOAK_GAME_DIR;
  options.work_dir = (std::filesystem::temp_directory_path() /
                      ("zelbrock-soak-" + std::to_string(::getpid())))
                         .string();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    try {
      if (arg == "--games") options.games = std::stoi(value);
      else if (arg == "--seed") options.seed = std::stoull(value);
      else if (arg == "--per-run") options.games_per_run = std::stoi(value);
      else if (arg == "--jobs") jobs = std::stoi(value);
      else if (arg == "--data") options.data_dir = value;
      else if (arg == "--work") options.work_dir = value;
      else return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }
  if (options.games < 1 || options.games_per_run < 1 || jobs < 1) return usage();
  options.failure_dir = options.work_dir;

  const zb_soak::SoakResult r =
      jobs == 1 ? zb_soak::run_soak(options) : zb_soak::run_soak_jobs(options, jobs);
  jobs = int(zb_soak::share_out(options, jobs).size());

  std::printf("soak: %d games in %d runs, seed %llu, %d job%s, in %.1f s: %.1f games per second\n",
              r.games, r.runs, static_cast<unsigned long long>(options.seed), jobs,
              jobs == 1 ? "" : "s", r.host_seconds,
              r.host_seconds > 0 ? r.games / r.host_seconds : 0.0);
  std::printf("  styles 0..3: %d %d %d %d; ended by the stack %d, by Esc %d\n",
              r.games_by_style[0], r.games_by_style[1], r.games_by_style[2], r.games_by_style[3],
              r.ended_by_stack, r.ended_by_escape);
  std::printf("  landings %llu, rows removed %llu, high-score entries %d, emulated %.1f h (%llu ns)\n",
              static_cast<unsigned long long>(r.landings),
              static_cast<unsigned long long>(r.line_clears), r.high_score_entries,
              double(r.emulated_ns) / 3.6e12, static_cast<unsigned long long>(r.emulated_ns));
  std::printf("  invariant checks %llu, violations %llu\n",
              static_cast<unsigned long long>(r.checks),
              static_cast<unsigned long long>(r.violations));
  for (const std::string& failure : r.failures) std::printf("  FAILED %s\n", failure.c_str());
  if (r.violations > 0) std::printf("  inputs of the failed games: %s\n", options.work_dir.c_str());
  return r.violations == 0 ? 0 : 1;
}

// The soak spread over several processes, one per core: the games of one
// soak (SoakOptions::games) shared out among `jobs` worker processes, each a
// soak of its own with a seed derived from the soak's seed and the job's
// number, in a work directory of its own; their results are added up into
// one. The same options and number of jobs give the same games and the same
// checks on every run; job 0 takes the seed itself, so one job is the plain
// soak, and a job that found a fault is run again alone from its share.
//
// Called by the soak tool (tools/soak.cpp) for --jobs, and by its test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soak/driver.hpp"

namespace zb_soak {

// One worker's part of the soak.
struct JobShare {
  std::uint64_t seed = 0;
  int games = 0;
  std::string work_dir;  // WORK/job-N
};

// The seed of job `job`: the soak's own for job 0, then one drawn from it.
std::uint64_t job_seed(std::uint64_t seed, int job);

// The shares of `jobs` workers (at least 1, at most options.games): the
// games split as evenly as whole games go, the first jobs taking one more.
std::vector<JobShare> share_out(const SoakOptions& options, int jobs);

// Runs each share in a process of its own (fork), all at once, and adds up
// their results; a failure names its job. A worker that dies counts as a
// violation. host_seconds is the time of the whole.
SoakResult run_soak_jobs(const SoakOptions& options, int jobs);

}  // namespace zb_soak

#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a set time, then prints the
# executions, their rate, the coverage reached and the crashes of each
# target.
#
#   fuzz/run.sh [SECONDS [TARGET...]]     default: 60 seconds, every target
#
# Environment: ZELBROCK_FUZZ_BUILD, the build directory (default
# build-fuzz at the top of the tree, configured here with clang when it
# does not exist yet). Each target runs in BUILD/fuzz-work/TARGET: the
# corpus it grows is kept there between runs (seeded from fuzz/corpus/TARGET),
# and what it finds lands in crashes/ there. A target stops at its first
# crash, leak, timeout (30 s for one input) or excess of memory (4 GB); the
# script's status is 1 when any target found one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
all_targets=(fuzz_font fuzz_picture fuzz_high_score_check fuzz_high_score_screen fuzz_script
             fuzz_run)
targets=("${@:-${all_targets[@]}}")
build=${ZELBROCK_FUZZ_BUILD:-$top/build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=${CXX:-clang++} cmake -S "$top" -B "$build" -DZELBROCK_FUZZ=ON \
    -DZELBROCK_WINDOW=OFF -DZELBROCK_BENCH=OFF >/dev/null
fi
# One build at a time, when several of these run side by side.
flock "$build/.build.lock" cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" \
  >"$build/fuzz-build.log" 2>&1 || { cat "$build/fuzz-build.log"; exit 2; }

game_dir=$(sed -n 's/^ZELBROCK_GAME_DIR:.*=//p' "$build/CMakeCache.txt")
export ZELBROCK_GAME_DIR=${game_dir:-$build/game}

status=0
printf '%-24s %12s %10s %8s %8s  %s\n' target executions exec/s coverage crashes artifacts
for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  mkdir -p "$work/corpus" "$work/crashes"
  log=$work/last-run.log
  touch "$work/.started"
  # The target's scratch files on a memory file system where there is one,
  # in a directory of this run's that goes when the target ends.
  scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "$work")/zelbrock-fuzz-run-XXXXXX")
  (cd "$work" && ZELBROCK_FUZZ_SCRATCH=$scratch "$build/fuzz/$target" -max_total_time="$seconds" \
      -print_final_stats=1 -timeout=30 -rss_limit_mb=4096 -artifact_prefix=crashes/ \
      corpus "$top/fuzz/corpus/$target" >"$log" 2>&1) || true
  rm -rf "$scratch"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  # Edges covered, as libFuzzer's last status line says ("cov: N").
  coverage=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$log" | tail -1)
  # What this run found: the crash, leak, timeout or out-of-memory inputs
  # libFuzzer wrote since it started.
  artifacts=$(find "$work/crashes" -type f -newer "$work/.started" -printf '%f ')
  found=$(find "$work/crashes" -type f -newer "$work/.started" | wc -l)
  [ "$found" -gt 0 ] && status=1
  printf '%-24s %12s %10s %8s %8s  %s\n' "$target" "${execs:-?}" "${rate:-?}" "${coverage:-?}" \
    "$found" "$artifacts"
done
echo "logs and artifacts: $build/fuzz-work/TARGET/"
exit $status

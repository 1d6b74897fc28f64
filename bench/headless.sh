#!/usr/bin/env bash
# Builds and runs the headless front's speed benchmark (headless_bench: the
# whole program on each screen) and prints each screen's emulated seconds
# per host second, the median of REPS interleaved runs (default 5), against
# the target of 500.
#
#   bench/headless.sh [--strict] [extra Google Benchmark flags]
#
# --strict exits with status 1 when a screen misses the target. BUILD_DIR
# chooses the build directory (default build-bench-headless); BENCH runs a
# headless_bench built elsewhere; PIN is a core to pin the run to.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench-headless}
reps=${REPS:-5}
strict=0
if [ "${1:-}" = "--strict" ]; then strict=1; shift; fi

if [ -z "${BENCH:-}" ]; then
  cmake -S "$root" -B "$build" -DZELBROCK_WINDOW=OFF -DZELBROCK_BENCH=ON >/dev/null
  cmake --build "$build" -j8 --target headless_bench >/dev/null
  BENCH=$build/bench/headless_bench
fi
mkdir -p "$build"
out=$build/headless_bench.json
pin=()
if [ -n "${PIN:-}" ]; then pin=(taskset -c "$PIN"); fi
"${pin[@]}" "$BENCH" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null 2>"$build/headless_bench.log"

python3 - "$out" "$strict" <<'PY'
import json, statistics, sys

runs = {}
benchmarks = sorted(json.load(open(sys.argv[1]))["benchmarks"], key=lambda b: b.get("family_index", 0))
for b in benchmarks:
    if b.get("run_type") != "iteration" or "x_real_time" not in b: continue
    runs.setdefault(b["run_name"].split("/")[0], []).append(b["x_real_time"])

target = 500
missed = []
print(f"{'screen':24} {'x real time':>11} {'min':>7} {'max':>7}  target")
for screen, values in runs.items():
    m = statistics.median(values)
    ok = m >= target
    if not ok: missed.append(screen)
    print(f"{screen:24} {m:11.0f} {min(values):7.0f} {max(values):7.0f}  >= {target}: {'met' if ok else 'MISSED'}")
print("\nall screens met" if not missed else "\nmissed: " + ", ".join(missed))
sys.exit(1 if missed and sys.argv[2] == "1" else 0)
PY

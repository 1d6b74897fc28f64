#!/usr/bin/env bash
# Builds and runs the graphics benchmark, then prints each operation beside
# the physical limit of the same run (memset or memcpy of the 64000-byte
# screen) and beside Allegro 4's counterpart, with the ratios and the targets.
#
#   bench/graphics.sh [--strict] [extra Google Benchmark flags]
#
# --strict exits with status 1 when a target is missed. BUILD_DIR chooses the
# build directory (default build-bench-graphics in the source tree).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench-graphics}
strict=0
if [ "${1:-}" = "--strict" ]; then strict=1; shift; fi

if ! pkg-config --exists allegro 2>/dev/null; then
  echo "graphics.sh: Allegro 4 is missing; installing liballegro4-dev (its development files) to compare against"
  install() {
    if [ "$(id -u)" = 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else return 1; fi
  }
  if ! install apt-get install -y liballegro4-dev; then
    install apt-get update && install apt-get install -y liballegro4-dev ||
      echo "graphics.sh: could not install it (needs root or sudo): measuring without Allegro"
  fi
fi

cmake -S "$root" -B "$build" -DZELBROCK_WINDOW=OFF -DZELBROCK_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target graphics_bench >/dev/null
out=$build/graphics_bench.json
"$build/bench/graphics_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json \
  "$@" >/dev/null 2>"$build/graphics_bench.log"

python3 - "$out" "$strict" <<'PY'
import json, sys

runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        runs[b["run_name"]] = b["real_time"] * scale

memset, memcpy = runs["limit/memset"], runs["limit/memcpy"]
# Which limit an operation is measured against: fills against memset,
# copies against memcpy; and the targets it must meet.
copies = ("put_", "erase_", "rotput_")
limit_target = {"cls": 1.5, "box_full_mode0": 1.5, "erase_full_60x50": 4.0}

print(f"limits: memset {memset:.0f} ns, memcpy {memcpy:.0f} ns (64000 bytes)\n")
print(f"{'operation':24} {'zelbrock':>11} {'x limit':>12}  {'Allegro counterpart':28} {'Allegro':>11} {'ratio':>6}  target")
missed = []
ops = [name.split("/")[0] for name in runs if name.endswith("/zelbrock")]
for op in ops:
    ours = runs[op + "/zelbrock"]
    is_copy = op.startswith(copies)
    limit = memcpy if is_copy else memset
    vs_limit = ours / limit
    rivals = {n.split("/")[1][len("allegro_"):]: t for n, t in runs.items()
              if n.startswith(op + "/allegro_")}
    notes = []
    if op in limit_target:
        ok = vs_limit <= limit_target[op]
        notes.append(f"<= {limit_target[op]} x {'memcpy' if is_copy else 'memset'}: {'met' if ok else 'MISSED'}")
        if not ok: missed.append(op)
    lines = sorted(rivals.items(), key=lambda kv: kv[1]) or [("-", None)]
    for i, (fn, t) in enumerate(lines):
        ratio = f"{ours / t:6.2f}" if t else "     -"
        if t:
            ok = ours <= t
            note = f"<= Allegro: {'met' if ok else 'MISSED'}"
            if not ok: missed.append(f"{op} vs {fn}")
        else:
            note = "(Allegro not built)"
        head = (f"{op:24} {ours:9.1f}ns {vs_limit:8.3f} {'cpy' if is_copy else 'set'}" if i == 0
                else " " * 49)
        extra = "; ".join(notes) + "; " if i == 0 and notes else ""
        print(f"{head}  {fn:28} {(f'{t:9.1f}ns' if t else '-'):>11} {ratio}  {extra}{note}")

print("\nall targets met" if not missed else "\nmissed: " + ", ".join(missed))
sys.exit(1 if missed and sys.argv[2] == "1" else 0)
PY

#!/usr/bin/env bash
# Builds and runs the graphics benchmark, then prints each operation beside
# its limit of the same size from the same run (the memset or memcpy of the
# bytes it writes) and beside Allegro 4's counterpart, with the ratios and
# the targets. The cases run interleaved in random order, REPS times each
# (default 9), and the medians are compared.
#
#   bench/graphics.sh [--strict] [extra Google Benchmark flags]
#
# --strict exits with status 1 when a target is missed. BUILD_DIR chooses the
# build directory (default build-bench-graphics in the source tree); BENCH
# runs a graphics_bench built elsewhere instead; PIN is a core to pin the run
# to with taskset (default: not pinned).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench-graphics}
reps=${REPS:-9}
strict=0
if [ "${1:-}" = "--strict" ]; then strict=1; shift; fi

if [ -z "${BENCH:-}" ]; then
  if ! pkg-config --exists allegro 2>/dev/null; then
    echo "graphics.sh: Allegro 4 is missing; installing liballegro4-dev (its development files) to compare against"
    . "$root/scripts/packages.sh"
    ensure_packages liballegro4-dev ||
      echo "graphics.sh: could not install it: measuring without Allegro"
  fi
  cmake -S "$root" -B "$build" -DZELBROCK_WINDOW=OFF -DZELBROCK_BENCH=ON >/dev/null
  cmake --build "$build" -j8 --target graphics_bench >/dev/null
  BENCH=$build/bench/graphics_bench
fi
mkdir -p "$build"
out=$build/graphics_bench.json
pin=()
if [ -n "${PIN:-}" ]; then pin=(taskset -c "$PIN"); fi
"${pin[@]}" "$BENCH" --benchmark_min_time=0.1 --benchmark_repetitions="$reps" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json \
  "$@" >/dev/null 2>"$build/graphics_bench.log"

python3 - "$out" "$strict" <<'PY'
import json, sys

median, spread, label, pixels = {}, {}, {}, {}
# In the order they were registered, whatever order they ran in.
benchmarks = sorted(json.load(open(sys.argv[1]))["benchmarks"], key=lambda b: b.get("family_index", 0))
for b in benchmarks:
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    name = b["run_name"]
    if b.get("aggregate_name") == "median":
        median[name] = b["real_time"] * scale
        label[name] = b.get("label", "")
        if "pixels" in b: pixels[name] = b["pixels"]
    if b.get("aggregate_name") == "cv":
        spread[name] = b["real_time"]  # the coefficient of variation, as a fraction

# Targets besides "every operation at least as fast as Allegro's":
# full-screen fills within 1.5 x memset, the full-screen erase within
# 4 x memcpy, every small operation within 2 x its own-size limit.
limit_target = {"cls": 1.5, "box_full_mode0": 1.5, "erase_full_60x50": 4.0}
small_target = 2.0

print(f"{'operation':23} {'zelbrock':>10} {'cv':>4}  {'limit':22} {'x limit':>7}  "
      f"{'Allegro counterpart':22} {'Allegro':>10} {'ratio':>6}  targets")
missed, unmeasured = [], []
for name in median:
    if not name.endswith("/zelbrock"): continue
    op = name.split("/")[0]
    ours = median[name]
    words = label[name].split()
    limit_name = next(w[len("limit="):] for w in words if w.startswith("limit="))
    limit = median.get("limit/" + limit_name)  # absent when a filter left it out
    vs_limit = ours / limit if limit else float("nan")
    notes = []
    target = limit_target.get(op, small_target if "small" in words else None)
    if target and limit:
        ok = vs_limit <= target
        notes.append(f"<= {target} x limit: {'met' if ok else 'MISSED'}")
        if not ok: missed.append(op)
    elif target:
        notes.append(f"<= {target} x limit: not measured (its limit was filtered out)")
        unmeasured.append(op)
    rivals = sorted(((n.split("/")[1][len("allegro_"):], t) for n, t in median.items()
                     if n.startswith(op + "/allegro_")), key=lambda kv: kv[1]) or [("-", None)]
    for i, (fn, t) in enumerate(rivals):
        if t:
            # Text: Allegro draws its own 8 x 8 font, so the time a pixel is compared.
            per_pixel = name in pixels and op + "/allegro_" + fn in pixels and op.startswith("drawtext")
            ratio = (ours / pixels[name]) / (t / pixels[op + "/allegro_" + fn]) if per_pixel else ours / t
            ok = ratio <= 1
            note = f"<= Allegro{' (a pixel)' if per_pixel else ''}: {'met' if ok else 'MISSED'}"
            if not ok: missed.append(f"{op} vs {fn}")
        else:
            ratio, note = None, "(Allegro not built)"
        cv = f"{100 * spread.get(name, 0):3.0f}%"
        head = (f"{op:23} {ours:8.1f}ns {cv}  {limit_name:22} {vs_limit:7.2f}" if i == 0
                else " " * 67)
        shown = f"{ratio:6.2f}" if ratio is not None else "     -"
        extra = "; ".join(notes) + "; " if i == 0 and notes else ""
        print(f"{head}  {fn:22} {(f'{t:8.1f}ns' if t else '-'):>10} {shown}  {extra}{note}")

print("\nlimits (medians): " + ", ".join(f"{n[len('limit/'):]} {t:.1f} ns"
                                          for n, t in median.items() if n.startswith("limit/")))
print(("\nall targets met" if not unmeasured else "\nthe targets measured are met") if not missed else "\nmissed: " + ", ".join(missed))
if unmeasured:
    print("not measured, for want of their limits (a filter must match them too, e.g. 'copy'): " + ", ".join(unmeasured))
sys.exit(1 if missed and sys.argv[2] == "1" else 0)
PY

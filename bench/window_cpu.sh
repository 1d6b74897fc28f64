#!/usr/bin/env bash
# Host CPU share and present rate of the window front while pc-demo runs
# under Xvfb: pc-demo's main loop polls as a game's wait loop does (kbhit,
# the mouse motion counters, buttons and pointer, the clock tick) and moves a
# bar with the tick, so the screen changes about 18 times a second.
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR is a build with ZELBROCK_WINDOW=ON in which pc-demo was built
# (default build-window); SECONDS the measuring time (default 10). Set
# SDL_RENDER_DRIVER=software (or opengl, ...) to pick the renderer; with
# WINDOW_CPU_MOUSE=1 xdotool (when installed) moves the host pointer in
# circles over the window meanwhile. Target: under 5 % of one core.
set -eu

build=${1:-build-window}
seconds=${2:-10}
demo=$build/tools/pc-demo
if [ ! -x "$demo" ]; then
  echo "window_cpu: $demo not found; build the target pc-demo first" >&2
  exit 2
fi
# Xvfb comes from Debian's packages, installed when missing.
. "$(dirname "$0")/../scripts/packages.sh"
ensure_packages xvfb xauth

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo=$(cd "$(dirname "$demo")" && pwd)/$(basename "$demo")

cat > "$work/measure.sh" << 'INNER'
#!/bin/sh
set -eu
demo=$1 seconds=$2 work=$3
cd "$work"
ZELBROCK_STATS=1 "$demo" 2> stats.txt &
pid=$!
sleep 2  # the window opens and settles

if [ "${WINDOW_CPU_MOUSE:-0}" = 1 ] && command -v xdotool > /dev/null; then
  wid=$(xdotool search --sync --name Zelbrock | head -1)
  ( while kill -0 "$pid" 2> /dev/null; do
      for p in "300 200" "500 250" "600 400" "500 550" "300 600" "200 400"; do
        # shellcheck disable=SC2086
        xdotool mousemove --window "$wid" $p 2> /dev/null || exit 0
        sleep 0.05
      done
    done ) &
fi

cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
t0=$(cpu_ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(cpu_ticks); s1=$(date +%s.%N)
kill -TERM "$pid"  # SDL turns it into a window close: the run ends with status 0
wait "$pid" || true

hz=$(getconf CLK_TCK)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" 'BEGIN {
  wall = s1 - s0; cpu = (t1 - t0) / hz
  printf "host CPU: %.2f s in %.2f s = %.1f %% of one core\n", cpu, wall, 100 * cpu / wall
}'
cat stats.txt
INNER
chmod +x "$work/measure.sh"

xvfb-run -a -s "-screen 0 1280x1024x24" "$work/measure.sh" "$demo" "$seconds" "$work"

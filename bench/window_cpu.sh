#!/usr/bin/env bash
# Host CPU share, presents and peak memory of the window front, screen by
# screen, with the real game under Xvfb (1280 x 1024, the window at 3x, no
# GPU: the front draws into the window surface).
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS] [SCREEN]...
#
# BUILD_DIR: a build of zelbrock and pc-demo (default build); SECONDS: the
# measuring time of each screen (default 10); SCREEN: any of
#   menu      the main menu, idle (nothing on the screen changes)
#   game      a game of "Normal" at level 0, the pieces falling by themselves
#   scores    the high-score screen with its figure (a frame each tick)
#   settings  the settings menu
#   style     the style box (a button box)
#   level     the starting-level adjuster
#   prompt    the name prompt after a game that enters the table
#   pointer   the menu with the pointer circling over it (xdotool, 20 moves a second)
#   paused    the menu with the window in the background (the focus pause)
#   demo      pc-demo, a test card whose bar moves with each tick
# (default: all of them). The screens are reached with xdotool keys from the
# menu, in a fresh save directory each time. The CPU share is the process's
# run time (/proc/PID/schedstat) over the wall time; memory is GNU time's
# peak resident set. Environment: WINDOW_CPU_DISPLAY=N runs Xvfb on display
# :N (default: the first free one), SDL_RENDER_DRIVER=... draws through that
# SDL renderer instead. Targets: <= 2 % on every screen, <= 1 % where nothing
# changes, peak RSS <= 40 MB.
set -eu

build=${1:-build}
seconds=${2:-10}
shift $(($# > 2 ? 2 : $#))
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(menu game scores settings style level prompt pointer paused demo)

game=$build/game/zelbrock
demo=$build/tools/pc-demo
for exe in "$game" "$demo"; do
  if [ ! -x "$exe" ]; then
    echo "window_cpu: $exe not found; build zelbrock and pc-demo first" >&2
    exit 2
  fi
done
# Xvfb, xdotool and GNU time come from Debian's packages, installed when missing.
. "$(dirname "$0")/../scripts/packages.sh"
ensure_packages xvfb xauth xdotool x11-utils time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
abs() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
game=$(abs "$game")
demo=$(abs "$demo")
data=$(dirname "$game")

cat > "$work/measure.sh" << 'INNER'
#!/bin/bash
# Runs inside Xvfb: measure.sh WORK SECONDS GAME DEMO DATA SCREEN...
set -eu
work=$1 seconds=$2 game=$3 demo=$4 data=$5
shift 5

keys_for() {
  case $1 in
    menu|pointer|paused|demo) ;;
    game) echo Return ;;
    scores) echo Down Return ;;
    settings) echo Down Down Return ;;
    style) echo Down Down Return Return ;;
    level) echo Down Down Return Down Return ;;
    prompt) echo Return Escape ;;
  esac
}

# The run time of a process in nanoseconds.
run_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

printf '%-9s %8s %10s %9s  %s\n' screen "CPU %" presents/s "RSS MB" drawing
for screen in "$@"; do
  dir=$work/$screen
  mkdir -p "$dir"
  cp "$data"/*.blf "$data"/*.PIC "$data"/*.pic "$dir"/ 2> /dev/null || true
  exe=$game
  [ "$screen" = demo ] && exe=$demo
  (cd "$dir" && XDG_DATA_HOME=$dir ZELBROCK_STATS=1 exec /usr/bin/time -v -o "$dir/time.txt" \
     "$exe" > "$dir/out.txt" 2> "$dir/stats.txt") &
  timer=$!
  pid=
  for _ in $(seq 50); do
    pid=$(pgrep -P "$timer" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  wid=$(xdotool search --sync --onlyvisible --name Zelbrock | head -1)
  sleep 2  # the window opens, the game calibrates and draws its menu
  for key in $(keys_for "$screen"); do
    xdotool key --window "$wid" "$key"
    sleep 0.4
  done
  # The focus goes to the root window: the game's window is in the background.
  [ "$screen" = paused ] && xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
  mover=
  if [ "$screen" = pointer ]; then
    ( while :; do
        for p in "480 300" "700 350" "800 550" "700 750" "480 800" "300 550"; do
          # shellcheck disable=SC2086
          xdotool mousemove $p 2> /dev/null || exit 0
          sleep 0.05
        done
      done ) &
    mover=$!
  fi
  sleep 1.5
  t0=$(run_ns "$pid"); s0=$(date +%s%N)
  sleep "$seconds"
  t1=$(run_ns "$pid"); s1=$(date +%s%N)
  [ -n "$mover" ] && kill "$mover" && wait "$mover" 2> /dev/null || true
  kill -TERM "$pid"  # SDL turns it into a window close: the run ends with status 0
  wait "$timer" || true
  rss=$(awk -F': ' '/Maximum resident/ {printf "%.1f", $2 / 1024}' "$dir/time.txt")
  presents=$(sed -n 's/.* presents (\([0-9.]*\) a second).*/\1/p' "$dir/stats.txt")
  drawing=$(sed -n 's/.*drawing: //p' "$dir/stats.txt")
  awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v screen="$screen" -v p="$presents" \
      -v rss="$rss" -v drawing="$drawing" 'BEGIN {
    printf "%-9s %8.2f %10s %9s  %s\n", screen, 100 * (t1 - t0) / (s1 - s0), p, rss, drawing
  }'
done
INNER
chmod +x "$work/measure.sh"

server=(-a)
[ -n "${WINDOW_CPU_DISPLAY:-}" ] && server=(-n "$WINDOW_CPU_DISPLAY")
xvfb-run "${server[@]}" -s "-screen 0 1280x1024x24 -nolisten tcp" \
  "$work/measure.sh" "$work" "$seconds" "$game" "$demo" "$data" "${screens[@]}"

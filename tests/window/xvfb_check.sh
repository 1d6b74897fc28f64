#!/usr/bin/env bash
# Checks by hand, under Xvfb, what SDL's offscreen driver cannot show: the
# window front on a real X server, with and without a window manager.
# Not part of ctest (it needs an X server and takes half a minute).
#
#   tests/window/xvfb_check.sh [BUILD_DIR] [DISPLAY_NUMBER]
#
# - no display: the game says "Error initializing Graphics", status 1;
# - fullscreen (F11) without a window manager covers the screen and the
#   picture with it, and F11 again brings the window back; with openbox too;
# - the window is not made smaller than 320 x 240;
# - the window destroyed by another client (xdotool windowclose) ends the
#   game with status 0, with and without openbox.
set -u

build=${1:-build}
display=:${2:-59}
game=$(cd "$(dirname "$build/game/zelbrock")" && pwd)/zelbrock
[ -x "$game" ] || { echo "xvfb_check: $game not found" >&2; exit 2; }
. "$(dirname "$0")/../../scripts/packages.sh"
ensure_packages "${TEST_PACKAGES[@]}"

work=$(mktemp -d)
server=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2> /dev/null
  [ -n "$server" ] && kill "$server" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; failures=$((failures + 1)); fi
}

# 1. No display at all.
out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$work" \
        timeout 10 "$game" 2> /dev/null)
status=$?
check "no display: the game's message" grep -q "Error initializing Graphics" <<< "$out"
check "no display: status 1" test "$status" = 1

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
server=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

game_pid=
start_game() {
  (cd "$work" && XDG_DATA_HOME="$work" exec "$game" > /dev/null 2> "$work/stderr") &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --name Zelbrock | head -1)
  sleep 1.5
}
geometry() { xdotool getwindowgeometry --shell "$window" | tr '\n' ' '; }
# Whether screen pixel (x, y) is not black: the picture reaches it.
lit() { [ "$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -c '#000000')" = 0 ]; }
# Waits up to 5 s for the game to end; its exit status (or "running") in `ended`.
wait_for_the_end() {
  for _ in $(seq 50); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2> /dev/null; then kill -9 "$game_pid"; ended=running; return; fi
  wait "$game_pid"
  ended=$?
}

for manager in none openbox; do
  if [ "$manager" = openbox ]; then
    openbox > /dev/null 2>&1 &
    wm=$!
    sleep 1
  fi
  start_game
  xdotool key --window "$window" F11
  sleep 1
  check "$manager: F11 fills the screen ($(geometry))" \
    bash -c "xdotool getwindowgeometry --shell $window | grep -q 'WIDTH=1280' && xdotool getwindowgeometry --shell $window | grep -q 'HEIGHT=1024'"
  check "$manager: the picture reaches the screen's corner" lit 1200 950
  xdotool key --window "$window" F11
  sleep 1
  check "$manager: F11 again, the window as it was ($(geometry))" \
    bash -c "xdotool getwindowgeometry --shell $window | grep -q 'WIDTH=960'"
  if [ "$manager" = none ]; then
    xdotool windowsize "$window" 100 80
    sleep 0.5
    check "none: never smaller than 320 x 240 ($(geometry))" \
      bash -c "xdotool getwindowgeometry --shell $window | grep -q 'WIDTH=320'"
  fi
  xdotool windowclose "$window"
  wait_for_the_end
  check "$manager: destroyed from outside, status 0 ($ended)" test "$ended" = 0
done

echo "$failures failed"
[ "$failures" = 0 ]

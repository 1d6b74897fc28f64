#!/usr/bin/env bash
# Checks by hand, under Xvfb, what SDL's offscreen driver cannot show: the
# window front on a real X server, with and without a window manager.
# Not part of ctest (it needs an X server and takes half a minute).
#
#   tests/front/window/xvfb_check.sh [BUILD_DIR] [DISPLAY_NUMBER]
#
# - no display: the game says "Error initializing Graphics", status 1;
# - fullscreen (F11) without a window manager covers the screen and the
#   picture with it, and F11 again brings the window back; with openbox too;
# - the window is not made smaller than 320 x 240;
# - its class and icon match the desktop entry (WM_CLASS, _NET_WM_ICON);
# - in the focus pause a click on the window takes the focus back, with no
#   window manager to give it;
# - the window destroyed by another client (xdotool windowclose) ends the
#   game with status 0, running, paused and paused in fullscreen, with and
#   without openbox;
# - on a Russian layout the keys at x, z and p reach the PC as x, z and p;
# - during --replay the title says so.
set -u

build=${1:-build}
display=:${2:-59}
game=$(cd "$(dirname "$build/game/zelbrock")" && pwd)/zelbrock
[ -x "$game" ] || { echo "xvfb_check: $game not found" >&2; exit 2; }
. "$(dirname "$0")/../../../scripts/packages.sh"
ensure_packages "${TEST_PACKAGES[@]}"

work=$(mktemp -d)
server=
wm=
other=
cleanup() {
  [ -n "$other" ] && kill "$other" 2> /dev/null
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
        XDG_CONFIG_HOME="$work/config" timeout 10 "$game" 2> /dev/null)
status=$?
check "no display: the game's message" grep -q "Error initializing Graphics" <<< "$out"
check "no display: status 1" test "$status" = 1

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
server=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

# Another client's window, to take the focus away from the game's.
xmessage -geometry +0+0 "another window" > /dev/null 2>&1 &
other=$!
other_window=$(xdotool search --sync --onlyvisible --name "^xmessage$" | head -1)

game_pid=
start_game() {  # start_game [OPTION]...
  # Each run a first one (unless keep_settings=1): no settings left by the
  # run before (the window's size and place), and none of the user's.
  [ "${keep_settings:-}" = 1 ] || rm -rf "$work/config"
  (cd "$work" && XDG_DATA_HOME="$work" XDG_CONFIG_HOME="$work/config" exec "$game" "$@" \
     > /dev/null 2> "$work/stderr") &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --name Zelbrock | head -1)
  sleep 1.5
}
focus() {  # focus WINDOW: as a click on it would, with or without a window manager
  if [ -n "$wm" ]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
  sleep 0.5
}
focused() { [ "$(xdotool getwindowfocus)" = "$window" ]; }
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
  check "$manager: the window's class is the desktop entry's" \
    bash -c "xprop -id $window WM_CLASS | grep -q '\"org.zelbrock.Zelbrock\", \"org.zelbrock.Zelbrock\"'"
  check "$manager: the window has the game's icon" \
    bash -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon (64 x 64)'"
  focus "$other_window"
  xdotool mousemove --window "$window" 400 300 click 1
  sleep 0.5
  check "$manager: a click in the focus pause takes the focus back" focused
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
  for fullscreen in no yes; do
    start_game
    [ "$fullscreen" = yes ] && { xdotool key --window "$window" F11; sleep 1; }
    focus "$other_window"
    xdotool windowclose "$window"
    wait_for_the_end
    check "$manager: destroyed in the focus pause, fullscreen $fullscreen, status 0 ($ended)" \
      test "$ended" = 0
  done
  [ -n "$wm" ] && { kill "$wm"; wait "$wm" 2> /dev/null; wm=; sleep 0.5; }
done

# The window opens as the player left it, from the settings file; a place
# off every display is dropped, the window centred.
start_game
xdotool windowsize "$window" 700 500
xdotool windowmove "$window" 100 50
sleep 1
xdotool windowclose "$window"
wait_for_the_end
keep_settings=1 start_game
check "settings: the window opens as it was left ($(geometry))" \
  bash -c "xdotool getwindowgeometry --shell $window | tr '\n' ' ' | grep -q 'X=100 Y=50 WIDTH=700 HEIGHT=500'"
xdotool windowclose "$window"
wait_for_the_end
sed -i 's/^x = .*/x = 9000/' "$work/config/zelbrock/settings.toml"
keep_settings=1 start_game
check "settings: a place off every display is dropped ($(geometry))" \
  bash -c "xdotool getwindowgeometry --shell $window | tr '\n' ' ' | grep -q 'X=290 Y=262 WIDTH=700'"
xdotool windowclose "$window"
wait_for_the_end

# Letters by the key's place where the layout's character is not in code
# page 437: the recording holds what the PC received.
setxkbmap -layout ru
start_game --record "$work/ru.zbs"
xdotool key --window "$window" Return
sleep 1.5
for key in Cyrillic_ze Cyrillic_che Cyrillic_ya Escape; do
  xdotool key --window "$window" "$key"
  sleep 0.3
done
xdotool windowclose "$window"
wait_for_the_end
setxkbmap -layout us
for word in "19 1970" "2D 2D78" "2C 2C7A"; do
  check "ru: the key at ${word%% *} gives ${word#* }" grep -q "^keydown $word" "$work/ru.zbs"
done

printf 'wait 30s\nend\n' > "$work/demo.zbs"
start_game --replay "$work/demo.zbs"
check "replay: the title says so ($(xprop -id "$window" WM_NAME))" \
  bash -c "xprop -id $window WM_NAME | grep -q 'replay of demo.zbs (close the window to leave)'"
xdotool windowclose "$window"
wait_for_the_end

echo "$failures failed"
[ "$failures" = 0 ]

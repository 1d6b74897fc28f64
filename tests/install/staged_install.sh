#!/usr/bin/env bash
# tests/install/staged_install.sh BUILD_DIR WORK_DIR INSTALLED_DATA_DIR
#
# Installs the build into a staging directory (DESTDIR, prefix /opt/zelbrock)
# and runs what was installed as a player would, from directories that hold
# none of its files: the headless program draws the menu exactly as the
# build tree's does; --save-dir takes the high-score table; a picture in the
# save directory is the one the menu shows; the window program (SDL's
# offscreen driver) makes its save directory in $XDG_DATA_HOME and, copied
# where no data files are, stops with status 1 and says where it looked.
# The desktop entry, the AppStream metadata and the manual pages pass their
# validators.
set -uo pipefail
build=$1
work=$2
installed_data=$3  # the data directory compiled in, searched last
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/packages.sh"
need_tools desktop-file-validate:desktop-file-utils appstreamcli:appstream man:man-db || exit 1

app_id=org.zelbrock.Zelbrock
failures=0
check() {  # check DESCRIPTION COMMAND...: runs COMMAND, counts a failure
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# The colour byte at (x, y) of a 320 x 200 snapshot.
pixel() { od -An -tu1 -j $(($3 * 320 + $2)) -N1 "$1" | tr -d ' '; }

rm -rf "$work"
mkdir -p "$work"
stage=$work/stage
prefix=/opt/zelbrock
root=$stage$prefix
if ! DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log"; then
  cat "$work/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi
unset ZELBROCK_DATA_DIR

# --- the headless program, installed ---------------------------------------------
menu_script='wait 1s
snap menu
key Up
key Enter
'
mkdir -p "$work/from-build" "$work/installed"
(cd "$work/from-build" && "$build/game/zelbrock-headless" - <<<"$menu_script" 2>err)
(cd "$work/installed" && "$root/bin/zelbrock-headless" - <<<"$menu_script" 2>err)
check "the installed headless program draws the menu as the build tree's does" \
  cmp "$work/from-build/menu.raw" "$work/installed/menu.raw"
check "and finds every data file" \
  test "$(cat "$work/installed/err")" = "video mode: 3"

game_script='wait 500ms
key Enter
wait 2s
key Esc
wait 500ms
type Tester
key Enter
wait 1s
key Space
wait 500ms
key Up
key Enter
'
mkdir -p "$work/game"
(cd "$work/game" && "$root/bin/zelbrock-headless" --save-dir "$work/saves" - \
   <<<"$game_script" >/dev/null 2>err)
check "with --save-dir the game's HSCR.DAT lands in that directory" \
  test "$(cat "$work/saves/HSCR.DAT" 2>/dev/null)" = "$(printf 'Tester\r\n0\r')"
check "and nothing in the current directory" test "$(ls "$work/game")" = "err"

# A backdrop of colour 20 alone, 60 x 50, in the save directory.
mkdir -p "$work/overlay" "$work/overlay-run"
{ printf '\074\062'; head -c 3000 /dev/zero | tr '\0' '\024'; } >"$work/overlay/BACKG2.PIC"
(cd "$work/overlay-run" && "$root/bin/zelbrock-headless" --save-dir "$work/overlay" - \
   <<<"$menu_script" 2>/dev/null)
check "a changed backg2.pic in the save directory is the one the menu shows" \
  test "$(pixel "$work/overlay-run/menu.raw" 0 0),$(pixel "$work/overlay-run/menu.raw" 319 199)" \
  = "20,20"
check "and only that picture changed" \
  test "$(pixel "$work/installed/menu.raw" 0 0)" != 20

for program in zelbrock zelbrock-headless; do
  help=$("$root/bin/$program" --help)
  check "$program --help names the options, the controls and the files" \
    test -n "$(grep -e '--data-dir DIR' <<<"$help")" -a -n "$(grep -e '--save-dir DIR' <<<"$help")" \
    -a -n "$(grep 'Esc  *end the game' <<<"$help")" -a -n "$(grep HSCR.DAT <<<"$help")"
  "$root/bin/$program" --no-such-option >/dev/null 2>"$work/$program.usage"
  check "$program with an unknown option: status 2, a one-line error and the usage" \
    test $? = 2 -a "$(head -n 2 "$work/$program.usage" | tail -n 1 | cut -c1-7)" = "usage: "
done

# --- the window program, installed -------------------------------------------------
window=(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen)

mkdir -p "$work/xdg"
"${window[@]}" XDG_DATA_HOME="$work/xdg" "$root/bin/zelbrock" >/dev/null 2>"$work/window.err" &
pid=$!
for _ in $(seq 300); do
  if [ -d "$work/xdg/zelbrock" ] || ! kill -0 $pid 2>/dev/null; then break; fi
  sleep 0.1
done
kill -0 $pid 2>/dev/null && started=yes || started=no
# SIGTERM closes the window; one that comes while SDL starts may go unseen.
for _ in $(seq 100); do
  kill -TERM $pid 2>/dev/null || break
  sleep 0.1
done
kill -KILL $pid 2>/dev/null
wait $pid
check "the window program starts and makes its save directory \$XDG_DATA_HOME/zelbrock" \
  test $started = yes -a -d "$work/xdg/zelbrock"
[ $started = yes ] || cat "$work/window.err"

mkdir -p "$work/lonely/bin"
cp "$root/bin/zelbrock" "$work/lonely/bin/"
if [ -d "$installed_data" ]; then
  echo "skipped: no data directory anywhere ($installed_data exists on this machine)"
else
  "${window[@]}" XDG_DATA_HOME="$work/xdg" timeout 60 "$work/lonely/bin/zelbrock" \
    2>"$work/lonely.err"
  status=$?
  check "with no data directory anywhere it exits with status 1" test $status = 1
  check "saying where it looked" \
    grep -q "^  $work/lonely/bin (the program's directory)" "$work/lonely.err"
fi

# --- the desktop files and the manual pages ----------------------------------------
check "desktop-file-validate passes" \
  desktop-file-validate "$root/share/applications/$app_id.desktop"
for size in 16 32 48 64 128 256; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || missing_icon=$size
done
check "an icon in each size" test -z "${missing_icon:-}"

# The metadata's licence and the screenshot's web address are the project's
# to choose (packaging/CMakeLists.txt); until then the validator reports
# exactly those two gaps, and nothing else may be wrong.
allowed='^E: [^ ]+ (metadata-license-missing|screenshot-no-media)$'
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" \
  >"$work/appstream.out" 2>&1
grep -E '^(E|W): ' "$work/appstream.out" | grep -Ev "$allowed" >"$work/appstream.bad"
check "appstreamcli validate --no-net finds nothing but the two choices left open" \
  test ! -s "$work/appstream.bad"
cat "$work/appstream.out"

for page in zelbrock zelbrock-headless; do
  file=$root/share/man/man6/$page.6.gz
  check "$page.6 is installed compressed" gzip -t "$file"
  MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.warnings"
  check "man renders $page.6 without warnings" \
    test ! -s "$work/$page.warnings" -a -s "$work/$page.txt"
  cat "$work/$page.warnings"
done
check "README and copyright in share/doc/zelbrock" \
  test -f "$root/share/doc/zelbrock/README.md" -a -f "$root/share/doc/zelbrock/copyright"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }

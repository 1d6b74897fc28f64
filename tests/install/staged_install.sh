#!/usr/bin/env bash
# tests/install/staged_install.sh BUILD_DIR WORK_DIR INSTALLED_DATA_DIR
#
# Installs the build into a staging directory (DESTDIR, prefix /opt/zelbrock,
# stripped) and runs what was installed as a player would, from directories
# that hold none of its files: the headless program draws the menu exactly
# as the build tree's does; --save-dir takes the high-score table; a picture in the
# save directory is the one the menu shows; the window program (SDL's
# offscreen driver) makes its save directory in $XDG_DATA_HOME and, copied
# where no data files are, stops with status 1 and says where it looked.
# The desktop entry, the AppStream metadata and the manual pages pass their
# validators; the documents are where the README's links and the manual
# pages send the reader.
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
if ! DESTDIR=$stage cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log"; then
  cat "$work/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi
unset ZELBROCK_DATA_DIR
check "the programs are installed stripped, as the README installs them" \
  test -z "$(readelf -S "$root/bin/zelbrock-headless" | grep -F .symtab)"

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

# The AppStream metadata: not a warning, not an error, even pedantically. It
# leaves out the screenshot while no web address for one is configured, and
# keeps it when one is (a build configured with it, here without building).
metainfo=$root/share/metainfo/$app_id.metainfo.xml
appstream_clean() {  # appstream_clean FILE: validated with no error or warning
  appstreamcli validate --no-net --pedantic "$1" >"$work/appstream.out" 2>&1
  local status=$?
  cat "$work/appstream.out"
  [ $status = 0 ] && ! grep -Eq '^(E|W): ' "$work/appstream.out"
}
check "appstreamcli validate --no-net --pedantic: no error, no warning" appstream_clean "$metainfo"
check "no screenshots while none is published" test -z "$(grep '<screenshot' "$metainfo")"
shot='https://example.org/shots/menu.png?size=960&lang=en'
if cmake -S "$top" -B "$work/shot-build" -DZELBROCK_SCREENSHOT_URL="$shot" -DZELBROCK_BENCH=OFF \
     -DZELBROCK_PAGE_TESTS=OFF >"$work/shot-build.log" 2>&1; then
  shot_metainfo=$work/shot-build/packaging/$app_id.metainfo.xml
  check "with ZELBROCK_SCREENSHOT_URL the screenshot is there, its address escaped" \
    grep -qF "<image>${shot//&/&amp;}</image>" "$shot_metainfo"
  check "and validates as cleanly" appstream_clean "$shot_metainfo"
else
  cat "$work/shot-build.log"
  check "cmake configures with ZELBROCK_SCREENSHOT_URL" false
fi
check "the copyright file still grants no licence for the program" \
  grep -q "^No licence has been chosen for Zelbrock yet" "$root/share/doc/zelbrock/copyright"

for page in zelbrock zelbrock-headless; do
  file=$root/share/man/man6/$page.6.gz
  check "$page.6 is installed compressed" gzip -t "$file"
  MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.warnings"
  check "man renders $page.6 without warnings" \
    test ! -s "$work/$page.warnings" -a -s "$work/$page.txt"
  cat "$work/$page.warnings"
  synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$work/$page.txt")
  for option in $(sed -n '/^OPTIONS/,/^[A-Z]/p' "$work/$page.txt" | grep -oE '^ {7}--[a-z-]+'); do
    grep -qe "$option" <<<"$synopsis" || unlisted="${unlisted:-} $page:$option"
  done
done
check "each option of the manual pages is in their SYNOPSIS too${unlisted:+ (not:$unlisted)}" \
  test -z "${unlisted:-}"

# The documents: the README where it links to, the script format where
# zelbrock-headless --help and its manual page say.
doc=$root/share/doc/zelbrock
check "README and copyright in share/doc/zelbrock" test -f "$doc/README.md" -a -f "$doc/copyright"
for page in README.md docs/assets.md; do
  for target in $(grep -oE '\]\([^)]+\)|src="[^"]+"' "$doc/$page" |
                  sed -E 's/^\]\(//; s/\)$//; s/^src="//; s/"$//; s/#.*//' | grep -v '^[a-z]*:' | sort -u); do
    [ -f "$(dirname "$doc/$page")/$target" ] || broken="${broken:-} $page:$target"
  done
done
check "every link of the installed README.md and docs/assets.md reaches a file${broken:+ (not:$broken)}" \
  test -z "${broken:-}"
check "the script format in share/doc/zelbrock/docs/headless.md" test -f "$doc/docs/headless.md"
check "zelbrock-headless --help names it where it is installed" \
  grep -qF "$doc/docs/headless.md" <<<"$("$root/bin/zelbrock-headless" --help)"
check "and so does its manual page" \
  grep -qF "share/doc/zelbrock/docs/headless.md" "$work/zelbrock-headless.txt"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }

#!/usr/bin/env bash
# tests/install/local_install.sh BUILD_DIR WORK_DIR
#
# Installs the build for one user (prefix ~/.local in a home of the test's
# own) beside a second install (another prefix, as the Debian package is),
# and checks that the player's files and the programs' stay apart:
#  (a) the local install puts nothing in the save directory, and the other
#      install's program, run by that user, reads its own data files;
#  (b) with XDG_DATA_HOME somewhere new, the first game's table there holds
#      its own entry alone, whatever HSCR.DAT an install's data directory has;
#  (c) removing the local install's data directory leaves the player's table.
set -uo pipefail
build=$1
work=$2

failures=0
check() {  # check DESCRIPTION COMMAND...: runs COMMAND, counts a failure
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
no_data_files_in() { ! ls "$1" 2>/dev/null | grep -qiE '\.(blf|pic)$'; }

rm -rf "$work"
home=$work/home
local_prefix=$home/.local
other_prefix=$work/other
mkdir -p "$home"
for prefix in "$local_prefix" "$other_prefix"; do
  if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAILED: cmake --install --prefix $prefix"
    exit 1
  fi
done
export HOME=$home
unset XDG_DATA_HOME ZELBROCK_DATA_DIR
saves=$home/.local/share/zelbrock  # the window program's save directory here
local_data=$local_prefix/share/games/zelbrock

# The local install's backdrop of the menu becomes colour 20 alone, so that a
# program reading it shows it.
{ printf '\074\062'; head -c 3000 /dev/zero | tr '\0' '\024'; } >"$local_data/backg2.pic"

menu_script='wait 1s
snap menu
key Up
key Enter
'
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
snap menu
key Up
key Enter
'

# --- (a) ----------------------------------------------------------------------------
check "(a) the local install's data files are not in the save directory" \
  no_data_files_in "$saves"
mkdir -p "$work/build-run" "$work/other-run"
(cd "$work/build-run" && "$build/game/zelbrock-headless" - <<<"$menu_script" 2>/dev/null)
(cd "$work/other-run" && "$other_prefix/bin/zelbrock-headless" --save-dir "$saves" - \
   <<<"$game_script" 2>"$work/other-run/err")
check "(a) the other install, saving where the user's window does, draws its own menu" \
  cmp "$work/build-run/menu.raw" "$work/other-run/menu.raw"
check "(a) and finds every data file of its own" \
  test "$(cat "$work/other-run/err")" = "video mode: 3"
check "(a) its table is in the save directory" \
  test "$(cat "$saves/HSCR.DAT" 2>/dev/null)" = "$(printf 'Tester\r\n0\r')"

# --- (b) ----------------------------------------------------------------------------
# A table left in the local install's data directory (where an install
# before this one kept the saves) is not the player's.
printf 'Old\r\n500\r\n' >"$local_data/HSCR.DAT"
new_saves=$work/new-xdg/zelbrock
mkdir -p "$work/new-run"
(cd "$work/new-run" && XDG_DATA_HOME=$work/new-xdg "$local_prefix/bin/zelbrock-headless" \
   --save-dir "$new_saves" - <<<"$game_script" >/dev/null 2>&1)
check "(b) the first game in a new save directory writes its own entry alone" \
  test "$(cat "$new_saves/HSCR.DAT" 2>/dev/null)" = "$(printf 'Tester\r\n0\r')"
rm -f "$local_data/HSCR.DAT"

# --- (c) ----------------------------------------------------------------------------
rm -rf "$local_data"
check "(c) removing the install's data directory leaves the player's table" \
  test "$(cat "$saves/HSCR.DAT" 2>/dev/null)" = "$(printf 'Tester\r\n0\r')"

help=$("$local_prefix/bin/zelbrock" --help)
check "--help names the place an install keeps the data files" \
  grep -q '\.\./share/games/zelbrock beside it' <<<"$help"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }

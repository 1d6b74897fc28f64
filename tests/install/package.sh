#!/usr/bin/env bash
# tests/install/package.sh build|install WORK_DIR GAME_DIR
#
# build:   makes the Debian package with scripts/package in WORK_DIR/build and
#          checks it: lintian reports no errors (its warnings are listed), the
#          same package comes out again when scripts/package is started from
#          elsewhere, the files are where Debian puts a game's, the
#          dependencies are filled in.
# install: installs that package with dpkg -i, runs the installed programs
#          from an empty directory (the menu drawn as GAME_DIR's program draws
#          it), and removes the package again. Skipped (status 77) when not
#          root, or when a zelbrock package is installed that this test did
#          not install. One such test at a time on the machine (flock), and
#          dpkg's own lock is waited for.
set -uo pipefail
step=$1
work=$2
game_dir=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/packages.sh"
unset ZELBROCK_DATA_DIR

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
finish() { [ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }; exit 0; }

if [ "$step" = build ]; then
  need_tools lintian:lintian dpkg-buildflags:dpkg-dev dpkg-shlibdeps:dpkg-dev file:file || exit 1
  rm -rf "$work"
  mkdir -p "$work"
  if ! "$top/scripts/package" "$work/build" >"$work/package.log" 2>&1; then
    cat "$work/package.log"
    echo "FAILED: scripts/package"
    exit 1
  fi
  deb=$(tail -n 1 "$work/package.log")
  cp "$deb" "$work/zelbrock.deb"

  lintian --tag-display-limit 0 "$work/zelbrock.deb" >"$work/lintian.out" 2>"$work/lintian.err"
  cat "$work/lintian.out"
  check "lintian reports no errors" test -z "$(grep '^E: ' "$work/lintian.out")"

  # The same package again, started from another directory a while later:
  # nothing is compiled again unless the flags changed with the directory,
  # and a package that took the time of its making would differ.
  if (cd / && "$top/scripts/package" "$work/build") >"$work/package-again.log" 2>&1; then
    check "scripts/package started from / gives the same package, byte for byte" \
      cmp "$work/zelbrock.deb" "$(tail -n 1 "$work/package-again.log")"
  else
    cat "$work/package-again.log"
    check "scripts/package started from /" false
  fi

  dpkg-deb -c "$work/zelbrock.deb" | awk '{print $NF}' >"$work/contents"
  for path in ./usr/games/zelbrock ./usr/games/zelbrock-headless \
              ./usr/share/games/zelbrock/scrib.blf ./usr/share/games/zelbrock/POINTER.PIC \
              ./usr/share/applications/org.zelbrock.Zelbrock.desktop \
              ./usr/share/metainfo/org.zelbrock.Zelbrock.metainfo.xml \
              ./usr/share/icons/hicolor/48x48/apps/org.zelbrock.Zelbrock.png \
              ./usr/share/man/man6/zelbrock.6.gz ./usr/share/man/man6/zelbrock-headless.6.gz \
              ./usr/share/doc/zelbrock/copyright ./usr/share/doc/zelbrock/changelog.Debian.gz \
              ./usr/share/doc/zelbrock/docs/headless.md; do
    check "the package holds $path" grep -qxF "$path" "$work/contents"
  done
  depends=$(dpkg-deb -f "$work/zelbrock.deb" Depends)
  check "its dependencies are filled in ($depends)" \
    test -n "$(grep -o 'libsdl2' <<<"$depends")" -a -n "$(grep -o 'libc6' <<<"$depends")"
  finish
fi

# --- install ---------------------------------------------------------------------
deb=$work/zelbrock.deb
[ -f "$deb" ] || { echo "FAILED: no package at $deb"; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
need_tools man:man-db || exit 1

# One package test at a time on this machine, whichever tree it runs from.
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=/tmp
exec 9>"$lock_dir/zelbrock-package-test.lock"
flock -w 900 9 || { echo "FAILED: the package test lock stayed taken"; exit 1; }

status=$(dpkg-query -W -f='${Status}' zelbrock 2>/dev/null)
case "$status" in
  "" | "unknown ok not-installed" | "deinstall ok config-files" | "purge ok not-installed") ;;
  *)
    echo "skipped: a zelbrock package is on this machine already ($status); it is left alone"
    exit 77 ;;
esac

# dpkg with its lock waited for (apt or another dpkg may hold it for a while).
dpkg_waiting() {
  local tries
  for tries in $(seq 300); do
    if dpkg "$@" >"$work/dpkg.out" 2>&1; then return 0; fi
    grep -qi 'lock' "$work/dpkg.out" || { cat "$work/dpkg.out"; return 1; }
    sleep 1
  done
  cat "$work/dpkg.out"
  return 1
}

installed=no
remove_package() {
  if [ $installed = yes ]; then
    dpkg_waiting --purge zelbrock || echo "FAILED: dpkg --purge zelbrock"
    installed=no
  fi
}
trap remove_package EXIT

if ! dpkg_waiting -i "$deb"; then
  installed=yes  # half installed counts: take it away again
  echo "FAILED: dpkg -i"
  exit 1
fi
installed=yes
echo "ok: dpkg -i $(basename "$deb")"

check "zelbrock --version" \
  test "$(/usr/games/zelbrock --version)" = "$("$game_dir/zelbrock" --version)"
menu_script='wait 1s
snap menu
key Up
key Enter
'
mkdir -p "$work/run-installed" "$work/run-build"
(cd "$work/run-installed" && /usr/games/zelbrock-headless - <<<"$menu_script" 2>err)
(cd "$work/run-build" && "$game_dir/zelbrock-headless" - <<<"$menu_script" 2>err)
check "the installed zelbrock-headless draws the menu from /usr/share/games/zelbrock" \
  cmp "$work/run-installed/menu.raw" "$work/run-build/menu.raw"
check "and finds every data file" test "$(cat "$work/run-installed/err")" = "video mode: 3"
check "man finds zelbrock(6)" test "$(man -w 6 zelbrock)" = /usr/share/man/man6/zelbrock.6.gz

remove_package
check "dpkg --purge takes it all away" \
  test ! -e /usr/games/zelbrock -a ! -e /usr/share/games/zelbrock
finish

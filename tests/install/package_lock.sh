#!/usr/bin/env bash
# tests/install/package_lock.sh WORK_DIR
#
# ensure_packages (scripts/packages.sh) against stand-ins for apt-get,
# dpkg-query and sudo that keep their packages in WORK_DIR: two callers at
# once install once, one after the other; apt's lock held by another program
# is waited for; any other failure of apt-get is said and ends the install
# at once; need_tools names a missing command and its package. The stand-in
# apt-get records any moment when two of it ran at once, and any copy of
# the lock's descriptor it was given.
set -uo pipefail
work=$1
top=$(cd "$(dirname "$0")/../.." && pwd)

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

rm -rf "$work"
mkdir -p "$work/bin" "$work/installed"
export STATE=$work
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
package=${*: -1}
[ -e "$STATE/installed/$package" ] || exit 1
echo -n "install ok installed"
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
while [ "${1:-}" = -o ]; do shift 2; done
held=$(cat "$STATE/held")
if [ "$held" -gt 0 ]; then  # another program holds apt's lock for that many more calls
  echo $((held - 1)) >"$STATE/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
mkdir "$STATE/busy" 2>/dev/null || echo "$*" >>"$STATE/overlaps"
ls -l /proc/$$/fd | grep -q zelbrock-packages.lock && echo "$*" >>"$STATE/inherited"
echo "$*" >>"$STATE/calls"
sleep 0.5
command=$1
shift
status=0
if [ "$command" = install ]; then
  for package in "$@"; do
    case $package in
      -*) ;;
      nosuch) echo "E: Unable to locate package nosuch" >&2; status=100 ;;
      *) touch "$STATE/installed/$package" ;;
    esac
  done
fi
rmdir "$STATE/busy"
exit $status
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH
. "$top/scripts/packages.sh"

calls() { grep -c "^$1" "$work/calls" 2>/dev/null; }
fresh() { rm -rf "$work/installed" "$work/calls"; mkdir "$work/installed"; echo 0 >"$work/held"; }

# Two callers at once.
fresh
(ensure_packages alpha beta >"$work/first.out" 2>&1; echo $? >"$work/first.status") &
(ensure_packages beta alpha >"$work/second.out" 2>&1; echo $? >"$work/second.status") &
wait
check "two callers at once: both succeed" \
  test "$(cat "$work/first.status"),$(cat "$work/second.status")" = "0,0"
check "and apt-get installed once ($(calls install) times)" test "$(calls install)" = 1
check "the other one said that it waited" \
  grep -qh "^Waiting for another Zelbrock script" "$work/first.out" "$work/second.out"
check "both packages are installed" test -e "$work/installed/alpha" -a -e "$work/installed/beta"

# apt's lock held by another program for two calls.
fresh
echo 2 >"$work/held"
ensure_packages gamma >"$work/held.out" 2>&1
check "apt's lock held elsewhere: waited for, then installed" \
  test $? = 0 -a -e "$work/installed/gamma"
check "saying so once" test "$(grep -c "^Waiting for another program" "$work/held.out")" = 1

# Any other failure of apt-get.
fresh
ensure_packages delta nosuch >"$work/fails.out" 2>&1
check "apt-get failing otherwise: ensure_packages fails at once" \
  test $? != 0 -a "$(calls install)" = 1
check "and shows apt-get's message" grep -q "Unable to locate package nosuch" "$work/fails.out"
(ensure_packages epsilon >"$work/next.out" 2>&1) &
next=$!
for _ in $(seq 100); do kill -0 $next 2>/dev/null || break; sleep 0.1; done
kill $next 2>/dev/null
check "and gives the lock back: the next caller installs without waiting" \
  test -e "$work/installed/epsilon" -a -z "$(grep Waiting "$work/next.out")"

check "apt-get never ran twice at once" test ! -e "$work/overlaps"
check "apt-get never held the lock's descriptor" test ! -e "$work/inherited"

need_tools sh:dash no-such-tool-here:tool-package >"$work/need.out"
check "need_tools fails when a command is missing" test $? = 1
check "naming it and its package, and only it" \
  test "$(cat "$work/need.out")" = \
  "FAILED: no-such-tool-here is missing: install the Debian package tool-package (scripts/test does)"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }

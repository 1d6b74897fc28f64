# shellcheck shell=bash
# The Debian packages Zelbrock needs, and the functions that install them or
# check for them. Sourced by the other scripts.

# What building the game and its tests needs.
# ffmpeg's libraries are zelbrock-headless --video's encoders.
BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpng-dev libtomlplusplus-dev libgtest-dev
                libgmock-dev libbenchmark-dev libavcodec-dev libavformat-dev libavutil-dev
                libswscale-dev)

# What making the Debian package needs besides: dpkg-shlibdeps and
# dpkg-buildflags (dpkg-dev), and file, with which CPack finds the executables.
PACKAGE_PACKAGES=(dpkg-dev file)

# What building the page and testing it in a browser needs besides the build's:
# Debian's emscripten (its Node wants Debian's Node modules, NODE_PATH), and
# terser, which minifies the page's scripts; chromium for the browser tests,
# which npm fills with playwright-core.
WEB_PACKAGES=(emscripten nodejs terser chromium)

# What the tests need besides the build's, the package's and the page's: the
# validators, man and lintian of tests/install, and an X server with the
# tools that drive a window on it, and ffmpeg, whose ffprobe and ffmpeg
# decode the exported videos. scripts/test installs them all before
# ctest starts, so that no test has to install anything (tests run in
# parallel, and apt allows one caller at a time).
TEST_PACKAGES=(desktop-file-utils appstream man-db lintian
               xvfb xauth xdotool x11-utils x11-xkb-utils openbox imagemagick ffmpeg)

# ensure_packages PACKAGE...: installs those of the packages that are
# missing, as root or through sudo, saying what it installs. One caller at a
# time on the machine installs (flock); a caller that waited for another
# finds its packages installed and has nothing left to do. apt's own locks,
# held by anything else that installs (an upgrade running meanwhile), are
# waited for too.
ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "error: not root and no sudo: please install $missing" >&2; return 1
    fi
  fi

  local lock_dir=/run/lock
  [ -d "$lock_dir" ] || lock_dir=/tmp
  local lock=$lock_dir/zelbrock-packages.lock lock_fd status
  # flock needs only a descriptor open for reading, so a user without root
  # can wait on the lock file that root made, and root on a user's.
  [ -e "$lock" ] || (set -o noclobber; : >"$lock") 2>/dev/null
  if ! exec {lock_fd}<"$lock"; then
    echo "error: cannot open the lock file $lock" >&2; return 1
  fi
  if ! flock -n "$lock_fd"; then
    echo "Waiting for another Zelbrock script that installs packages ($lock)"
    flock -w 3600 "$lock_fd" || {
      echo "error: $lock stayed taken for an hour" >&2; exec {lock_fd}<&-; return 1; }
  fi
  missing=$(missing_packages "$@")
  status=0
  if [ -n "$missing" ]; then
    echo "Installing the Debian packages Zelbrock needs: $missing"
    # word splitting of $missing is wanted: package names hold no blanks
    # shellcheck disable=SC2086
    apt_waiting $sudo update -qq &&
      apt_waiting $sudo install -y -qq --no-install-recommends $missing && status=0 || status=$?
  fi
  exec {lock_fd}<&-
  return $status
}

# missing_packages PACKAGE...: prints those that are not installed, on one line.
missing_packages() {
  local pkg missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  echo "${missing[*]}"
}

# apt_waiting [sudo] ARGUMENT...: apt-get ARGUMENT..., non-interactive, run
# again while apt or dpkg says that another process holds its lock (for up
# to half an hour). Its output goes straight on (no pipe that a daemon
# started by a package could keep open), its errors once it has ended. The
# descriptor of ensure_packages' lock stays with this shell, for the same
# reason.
apt_waiting() {
  local sudo=""
  [ "$1" = sudo ] && { sudo=sudo; shift; }
  local errors status said=no deadline=$((SECONDS + 1800))
  errors=$(mktemp)
  while :; do
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" \
      2>"$errors" {lock_fd}<&- && status=0 || status=$?
    if [ $status -eq 0 ] || [ $SECONDS -ge $deadline ] ||
       ! grep -Eq 'Could not get lock|Unable to acquire the dpkg' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return $status
    fi
    [ $said = yes ] || echo "Waiting for another program that holds apt's or dpkg's lock"
    said=yes
    sleep 2
  done
}

# need_tools COMMAND:PACKAGE...: for a test, which installs nothing itself:
# says which commands are missing, with the package that holds each, and
# fails when any is.
need_tools() {
  local pair command lacking=0
  for pair in "$@"; do
    command=${pair%%:*}
    if ! command -v "$command" >/dev/null; then
      echo "FAILED: $command is missing: install the Debian package ${pair#*:} (scripts/test does)"
      lacking=1
    fi
  done
  return $lacking
}

# Everything that scripts/test and the tests it runs need.
ensure_test_packages() {
  local npm=()
  command -v npm > /dev/null || npm=(npm)
  ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${WEB_PACKAGES[@]}" \
                  "${TEST_PACKAGES[@]}" "${npm[@]}"
}

# npm, for the browser tests: Debian's nodejs leaves it to a package of its
# own, other builds of nodejs (NodeSource's) bring it and conflict with that.
ensure_npm() {
  command -v npm > /dev/null || ensure_packages npm
}

# Installs the Debian packages named as arguments that are missing, as root
# or through sudo, saying what it installs. Sourced by the other scripts.
ensure_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing the Debian packages Zelbrock needs: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "error: not root and no sudo: please install ${missing[*]}" >&2; return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the game and its tests needs.
BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
                libbenchmark-dev)

# What making the Debian package needs besides: dpkg-shlibdeps and
# dpkg-buildflags (dpkg-dev), and file, with which CPack finds the executables.
PACKAGE_PACKAGES=(dpkg-dev file)

# What building the page and testing it in a browser needs besides the build's:
# Debian's emscripten (its Node wants Debian's Node modules, NODE_PATH), and
# chromium for the browser tests, which npm fills with playwright-core.
WEB_PACKAGES=(emscripten nodejs chromium)
# npm, for the browser tests: Debian's nodejs leaves it to a package of its
# own, other builds of nodejs (NodeSource's) bring it and conflict with that.
ensure_npm() {
  command -v npm > /dev/null || ensure_packages npm
}

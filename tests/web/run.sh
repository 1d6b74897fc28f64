#!/usr/bin/env bash
# Runs one of the page's browser tests (a .cjs file here) under Debian's
# chromium, with playwright-core as the lock file pins it.
#
#   run.sh --install   npm ci into $ZELBROCK_NPM_PREFIX (again only when the
#                      lock file changed); ctest runs it before the tests
#   run.sh TEST.cjs    runs the test; status 77 (skipped) when there is no page,
#                      a failure when there is no chromium
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${ZELBROCK_NPM_PREFIX:?ZELBROCK_NPM_PREFIX is not set (the tests are run by ctest)}

if [ "${1:-}" = --install ]; then
  if [ -d "$prefix/node_modules/playwright-core" ] && cmp -s "$here/package-lock.json" "$prefix/package-lock.json"; then
    exit 0
  fi
  mkdir -p "$prefix"
  cp "$here/package.json" "$here/package-lock.json" "$prefix/"
  cd "$prefix"
  exec npm ci --no-audit --no-fund
fi

if [ ! -f "${ZELBROCK_PAGE:?}" ]; then
  echo "no page at $ZELBROCK_PAGE: build it with scripts/web --no-serve (scripts/test does)"
  exit 77
fi
chromium=${ZELBROCK_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "FAILED: no browser at $chromium: install Debian's chromium (scripts/test does)"
  exit 1
fi
NODE_PATH="$prefix/node_modules" exec node "$here/$1"

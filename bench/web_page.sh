#!/usr/bin/env bash
# The page's figures: its size (bytes, and gzipped as a server sends it:
# the one file, and the served page's files), its start time to the first
# menu frame, the CPU share of Debian's chromium (headless) on a still
# screen, in a game and on the high-score screen beside a bare page, and a
# game with the CPU throttled 4 times.
#
#   bench/web_page.sh [SECONDS] [LOADS]
#
# SECONDS each CPU measure lasts (default 10), LOADS how often the start is
# timed (default 7). Needs the page (scripts/web --no-serve) and the native
# build (build/: zelbrock-headless draws the menu to compare with).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
page=${ZELBROCK_PAGE:-$top/build-web/zelbrock.html}
[ -f "$page" ] || { echo "web_page: no page at $page: run scripts/web --no-serve" >&2; exit 2; }
. "$top/scripts/packages.sh"
ensure_packages chromium nodejs
ensure_npm
export ZELBROCK_PAGE=$page ZELBROCK_SOURCE_DIR=$top ZELBROCK_GAME_DIR=$top/build/game
export ZELBROCK_HEADLESS=$top/build/game/zelbrock-headless
export ZELBROCK_NPM_PREFIX=${ZELBROCK_NPM_PREFIX:-$top/build/tests/web/npm}
"$top/tests/web/run.sh" --install > /dev/null

echo "page: $(stat -c %s "$page") bytes, $(gzip -9 -c "$page" | wc -c) gzipped (gzip -9)"
served=$(dirname "$page")/served
if [ -d "$served" ]; then
  total=0
  for file in "$served"/index.html "$served"/*.js "$served"/*.wasm; do
    packed=$(gzip -9 -c "$file" | wc -c)
    total=$((total + packed))
    echo "served: $(basename "$file") $(stat -c %s "$file") bytes, $packed gzipped"
  done
  echo "served: the page's first load, gzipped: $total bytes"
fi
NODE_PATH=$ZELBROCK_NPM_PREFIX/node_modules node "$top/bench/web_page.cjs" "${1:-10}" "${2:-7}"

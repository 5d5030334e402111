#!/usr/bin/env bash
# The web build's figures (bench/web_figures.mjs): the first visit's download, raw and
# gzip -9, and navigation to the first interactive frame online and offline, median of 5
# (1 with BENCH_QUICK). Builds the web preset; skipped where Emscripten, Chromium or the
# browser test's npm packages are missing (scripts/setup-web installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v em++ >/dev/null 2>&1 || ! { command -v chromium || command -v chromium-browser; } >/dev/null 2>&1 ||
  [ ! -d tests/browser/node_modules/playwright-core ]; then
  echo
  echo "Web figures: skipped (no Emscripten, Chromium or playwright-core; bash scripts/setup-web)"
  exit 0
fi
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
runs=5
[ -n "${BENCH_QUICK:-}" ] && runs=1
node bench/web_figures.mjs build/web/site "$runs" build/web/web-figures.json

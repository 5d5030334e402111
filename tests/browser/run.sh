#!/usr/bin/env bash
# The browser test: builds the web preset, serves it on free localhost ports and plays it
# in headless Chromium (node's test runner): web.test.mjs on a desktop-sized page from
# web/serve.py (gzip), phone.test.mjs as a phone from a plain static server
# (python3 -m http.server: no special headers). Where the desktop build can open a window
# under Xvfb, it first takes the desktop's pictures of the same moments for the first test
# to compare with. Pictures, traces and figures go to build/web/browser-artifacts (the
# phone's to its phone/ folder), kept by CI.
#
# Skips (exit 0, "skipped") only when Emscripten or Chromium is missing and cannot be
# installed. CATROAD_DESKTOP_EXE names the desktop build (default build/release/catroad).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/web
artifacts=$build/browser-artifacts

if ! bash scripts/setup-web; then
  echo "browser test: scripts/setup-web failed" >&2
  if ! command -v em++ >/dev/null 2>&1 || ! command -v chromium >/dev/null 2>&1; then
    echo "browser test: skipped (Emscripten or Chromium cannot be installed here)"
    exit 0
  fi
fi
if [ ! -d tests/browser/node_modules/playwright-core ]; then
  echo "browser test: playwright-core is not installed (npm ci in tests/browser)" >&2
  exit 1
fi

cmake --preset web >/dev/null
cmake --build --preset web
rm -rf "$artifacts"
mkdir -p "$artifacts"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# The desktop's pictures: the terms page, and stage 1 waiting for the first touch.
desktop=${CATROAD_DESKTOP_EXE:-build/release/catroad}
reference=""
if [ -x "$desktop" ] && "$desktop" --has-window 2>/dev/null && command -v Xvfb >/dev/null 2>&1; then
  display=""
  for n in $(seq 170 240); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      display=$n
      break
    fi
  done
  if [ -n "$display" ]; then
    Xvfb ":$display" -screen 0 720x1280x24 -nolisten tcp >"$artifacts/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X${display}" ] && break
      sleep 0.05
    done
    mkdir -p "$artifacts/desktop"
    cat >"$artifacts/desktop/script.txt" <<'SCRIPT'
wait 3.2
tap BtAgree
wait 2.3
tap BtAgree
wait 3.5
quit
SCRIPT
    if DISPLAY=":$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
      SDL_AUDIODRIVER=dummy timeout 120 "$desktop" --size 405x720 --seed 1 --lang en --country GB \
      --data-dir "$artifacts/desktop/data" --script "$artifacts/desktop/script.txt" \
      --trace "$artifacts/desktop/trace.jsonl" \
      --screenshot "$artifacts/desktop/terms.png" --at 3.0 \
      --screenshot "$artifacts/desktop/wait.png" --at 8.6 \
      >"$artifacts/desktop/stdout.txt" 2>"$artifacts/desktop/stderr.txt" &&
      [ -f "$artifacts/desktop/terms.png" ] && [ -f "$artifacts/desktop/wait.png" ]; then
      reference=$artifacts/desktop
    else
      echo "browser test: the desktop reference run failed (see $artifacts/desktop)" >&2
      exit 1
    fi
  fi
fi
[ -n "$reference" ] || echo "browser test: no desktop window here; the pictures are not compared with it"

python3 web/serve.py --dir "$build/site" --port 0 --quiet >"$artifacts/serve.log" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's#^serve: http://localhost:\([0-9]*\)/$#\1#p' "$artifacts/serve.log")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "browser test: the server did not start:" >&2
  cat "$artifacts/serve.log" >&2
  exit 1
fi

# The phone's server: nothing but files, from a copy the test deploys a new version into.
phone_site=$build/phone-site
rm -rf "$phone_site"
cp -r "$build/site" "$phone_site"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$phone_site" >"$artifacts/plain-server.log" 2>&1 &
pids+=($!)
phone_port=""
for _ in $(seq 1 100); do
  phone_port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\) .*/\1/p' "$artifacts/plain-server.log")
  [ -n "$phone_port" ] && break
  sleep 0.1
done
if [ -z "$phone_port" ]; then
  echo "browser test: the plain static server did not start:" >&2
  cat "$artifacts/plain-server.log" >&2
  exit 1
fi

python3 web/serve.py --sizes --dir "$build/site" | tee "$artifacts/sizes.txt"
CATROAD_WEB_URL="http://127.0.0.1:$port/" \
  CATROAD_PHONE_URL="http://127.0.0.1:$phone_port/" \
  CATROAD_PHONE_SITE="$PWD/$phone_site" \
  CATROAD_WEB_ARTIFACTS="$PWD/$artifacts" \
  CATROAD_DESKTOP_REFERENCE="${reference:+$PWD/$reference}" \
  node --test --test-concurrency=1 tests/browser/web.test.mjs tests/browser/phone.test.mjs

#!/usr/bin/env bash
# Runs the window tests on a private X server (Xvfb, Mesa's software renderer) and keeps
# what they produce in the artefacts folder. Exits 77 (skipped) when there is no Xvfb.
#   run_window_tests.sh TEST_BINARY ARTIFACTS_DIR [gtest options...]
set -u
bin=$1
artifacts=$2
shift 2
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed (apt-get install xvfb)"
    exit 77
fi
mkdir -p "$artifacts"

# A display number nobody holds: no lock file and no socket.
display=""
for n in $(seq 90 160); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
        display=$n
        break
    fi
done
if [ -z "$display" ]; then
    echo "skipped: no free X display number"
    exit 77
fi
Xvfb ":$display" -screen 0 720x1280x24 -nolisten tcp >"$artifacts/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${display}" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "skipped: Xvfb did not start (see $artifacts/xvfb.log)"
        exit 77
    fi
    sleep 0.05
done

export DISPLAY=":$display"
export SDL_VIDEODRIVER=x11
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
"$bin" --gtest_output="xml:$artifacts/window_tests.xml" "$@"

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

# A display number nobody holds; another run may take the same one at the same moment,
# so a server that dies at start makes us try the next number.
xvfb_pid=""
display=""
# The game's program binaries go to a cache of this run's own, never into the real home.
cache_home=$(mktemp -d)
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$cache_home"' EXIT
for n in $(seq 90 160); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 720x1280x24 -nolisten tcp >"$artifacts/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X${n}" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X${n}" ]; then
        display=$n
        break
    fi
    xvfb_pid=""
done
if [ -z "$display" ]; then
    echo "skipped: Xvfb did not start on any free display (see $artifacts/xvfb.log)"
    exit 77
fi

export DISPLAY=":$display"
export SDL_VIDEODRIVER=x11
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
# Mesa's shader cache stays where it was (it follows XDG_CACHE_HOME too, and adds its own
# folder's name to this): a cold one makes the first frames slow enough to move the
# recorded sound against the trace.
export MESA_SHADER_CACHE_DIR="${MESA_SHADER_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}}"
export XDG_CACHE_HOME="$cache_home"
# Under ASan: the GL driver and D-Bus leave small blocks behind and are unloaded before the
# leak report, so they cannot be suppressed by name; the window tests do not judge leaks
# (the unit tests do, over the same code without a driver).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$bin" --gtest_output="xml:$artifacts/window_tests.xml" "$@"

#!/usr/bin/env bash
# Desktop figures of the game against an empty SDL2 + GLES window, both under a private
# Xvfb with Mesa's software renderer (so the numbers are CPU-bound and comparable between
# machines of one kind, not a statement about GPUs):
#   - launch to first interactive frame (the program's own "first-interactive-frame")
#   - CPU while idle: utime + stime from /proc/<pid>/stat over 5 s, in % of one core
#   - draw calls per frame (the game's render-stats lines; the empty window draws none)
#   - peak memory: VmHWM from /proc/<pid>/status shortly before the end
# Usage: bench/desktop_figures.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game="$build/catroad"
empty="$build/bench/empty_window/catroad_empty_window"
for exe in "$game" "$empty"; do
    [ -x "$exe" ] || { echo "missing $exe: build $build first" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
display=""
for n in $(seq 90 160); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 2; }
Xvfb ":$display" -screen 0 720x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display}" ] && break; sleep 0.05; done
export DISPLAY=":$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null  # no sound card needed; the mixer still runs
export CATROAD_REPORT_FIRST_FRAME=1 CATROAD_REPORT_STATS=1
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME CMD...: runs CMD for 10 s; prints "first idle_cpu draw_calls peak_mb".
measure() {
    local name=$1
    shift
    "$@" 2>"$work/$name.err" >/dev/null &
    local pid=$!
    sleep 3
    local c0 t0 c1 t1 hwm
    c0=$(cpu_ticks $pid)
    t0=$(date +%s.%N)
    sleep 5
    c1=$(cpu_ticks $pid)
    t1=$(date +%s.%N)
    sleep 1
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    wait $pid || true
    local first calls
    first=$(awk '/^first-interactive-frame/ {print $2; exit}' "$work/$name.err")
    # Median of the per-second draw-call figures while idle.
    calls=$(awk '/^render-stats/ {for (i = 1; i < NF; ++i) if ($i == "draw-calls") print $(i+1)}' \
        "$work/$name.err" | tail -n +3 | sort -n | awk '{a[NR] = $1} END {print NR ? a[int((NR + 1) / 2)] : 0}')
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v first="${first:-?}" \
        -v calls="$calls" -v hwm="$hwm" \
        'BEGIN {printf "%s %.1f %s %.1f\n", first, 100 * (c1 - c0) / hz / (t1 - t0), calls, hwm / 1024}'
}

data="$work/data"
# Idle = waiting for the first touch, with the legal pages already agreed to.
read -r g_first g_cpu g_calls g_mem < <(measure game "$game" --data-dir "$data" --seconds 10 \
    --pref userAgree=1 --pref userNowStageNo=2 --size 540x960)
read -r e_first e_cpu e_calls e_mem < <(measure empty "$empty" --seconds 10 --size 540x960)

gpu=$(grep -m1 -o 'on [^"]*' "$work/game.err" 2>/dev/null || true)
printf '\nDesktop figures (540 x 960 window, Xvfb, Mesa software rendering, %s cores)\n\n' "$(nproc)"
printf '| %-36s | %10s | %12s |\n' "figure" "game" "empty window"
printf '|%s|%s|%s|\n' "--------------------------------------" "------------" "--------------"
printf '| %-36s | %10s | %12s |\n' "launch to first interactive frame, s" "$g_first" "$e_first"
printf '| %-36s | %10s | %12s |\n' "CPU while idle, % of one core" "$g_cpu" "$e_cpu"
printf '| %-36s | %10s | %12s |\n' "draw calls per frame (idle)" "$g_calls" "0"
printf '| %-36s | %10s | %12s |\n' "peak memory (VmHWM), MB" "$g_mem" "$e_mem"

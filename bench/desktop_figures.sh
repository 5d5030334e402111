#!/usr/bin/env bash
# Desktop figures of the game against an empty SDL2 + GLES window, both under a private
# Xvfb with Mesa's software renderer (so the numbers are CPU-bound and comparable between
# machines of one kind, not a statement about GPUs). Each round runs the game and the empty
# window one after the other; every figure is the median over the rounds:
#   - launch to first interactive frame (the program's own "first-interactive-frame"), with
#     Mesa's shader cache and the game's program binaries warm (a player's later launches:
#     the script first fills private caches with unmeasured runs of what it measures) and
#     cold (a first launch: empty caches for every run), as llvmpipe compiles far less with
#     its compiled shaders on disk; the warm figure is the median over every warm launch,
#     the idle runs' and WARM_LAUNCHES short ones a round, as one launch swings by a third
#   - CPU while idle (waiting for the first touch) and while the bot plays stage 1:
#     utime + stime of every thread from /proc/<pid>/stat over 4 s, in % of one core
#   - peak memory: VmHWM from /proc/<pid>/status shortly before the end
#   - draw calls per frame and pixels redrawn per frame while idle (the game's
#     render-stats lines; the empty window clears every pixel and draws nothing)
# Usage: bench/desktop_figures.sh [BUILD_DIR [KV_FILE]]   (default: build/release)
#   ROUNDS=N   rounds (default 5; BENCH_QUICK=1: 3, the fewest with a true median)
#   WARM_LAUNCHES=N   extra warm launches of each program a round (default 2)
#   KV_FILE    also gets the medians as key=value lines, for scripts/bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
kv_file=${2:-}
rounds=${ROUNDS:-5}
[ -n "${BENCH_QUICK:-}" ] && rounds=${ROUNDS:-3}
warm_launches=${WARM_LAUNCHES:-2}
source bench/window_session.sh
export CATROAD_REPORT_FIRST_FRAME=1 CATROAD_REPORT_STATS=1
# Private shader and program caches: what the user's own hold must not decide the figures.
export MESA_SHADER_CACHE_DIR="$work/shader-cache" XDG_CACHE_HOME="$work/cache"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# stat_median NAME FIELD: median over the idle seconds of a render-stats field.
stat_median() {
    awk -v want="$2" '/^render-stats/ {for (i = 1; i < NF; ++i) if ($i == want) print $(i+1)}' \
        "$work/$1.err" | tail -n +3 | sort -n | awk '{a[NR] = $1} END {print NR ? a[int((NR + 1) / 2)] : 0}'
}

# measure NAME CMD...: runs CMD for 7 s; prints "first cpu peak_mb draw_calls redrawn_px".
measure() {
    local name=$1
    shift
    "$@" --seconds 7 --size 540x960 2>"$work/$name.err" >/dev/null &
    local pid=$!
    sleep 2
    local c0 t0 c1 t1 hwm
    c0=$(cpu_ticks $pid)
    t0=$(date +%s.%N)
    sleep 4
    c1=$(cpu_ticks $pid)
    t1=$(date +%s.%N)
    sleep 0.5
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    wait $pid || true
    local first
    first=$(awk '/^first-interactive-frame/ {print $2; exit}' "$work/$name.err")
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v first="${first:-nan}" \
        -v hwm="$hwm" -v calls="$(stat_median "$name" draw-calls)" \
        -v px="$(stat_median "$name" redrawn-px-mean)" \
        'BEGIN {printf "%s %.1f %.1f %s %s\n", first, 100 * (c1 - c0) / hz / (t1 - t0), hwm / 1024, calls, px}'
}

# first_frame NAME CMD...: launch to first interactive frame of one short run.
first_frame() {
    local name=$1
    shift
    "$@" --seconds 1.5 --size 540x960 2>"$work/$name.err" >/dev/null || true
    awk '/^first-interactive-frame/ {print $2; f = 1; exit} END {if (!f) print "nan"}' \
        "$work/$name.err"
}

# Fills the private cache with what the measured runs draw (waiting, and the bot's stage 1),
# so that every run but the cold ones starts warm.
warm_pass() {
    rm -rf "$work/warmup" "$work/warmup-play"
    "$game" --data-dir "$work/warmup" --pref userAgree=1 --pref userNowStageNo=2 --seconds 7 \
        --size 540x960 >/dev/null 2>&1 || true
    "$game" --data-dir "$work/warmup-play" --pref userAgree=1 --autoplay perfect --seconds 7 \
        --size 540x960 >/dev/null 2>&1 || true
    first_frame warmup "$empty" >/dev/null
}
warm_until_settled warm_pass

for r in $(seq 1 "$rounds"); do
    # Cold: empty shader and program caches of its own for each run.
    MESA_SHADER_CACHE_DIR="$work/cold-game$r" XDG_CACHE_HOME="$work/cold-home$r" \
        first_frame cold "$game" --data-dir "$work/cold$r" \
        --pref userAgree=1 --pref userNowStageNo=2 >>"$work/game_cold.txt"
    MESA_SHADER_CACHE_DIR="$work/cold-empty$r" XDG_CACHE_HOME="$work/cold-home-empty$r" \
        first_frame cold "$empty" >>"$work/empty_cold.txt"
    # Idle = waiting for the first touch, with the legal pages already agreed to.
    measure idle "$game" --data-dir "$work/idle$r" --pref userAgree=1 --pref userNowStageNo=2 \
        >>"$work/game_idle.txt"
    measure empty "$empty" >>"$work/empty.txt"
    for k in $(seq 1 "$warm_launches"); do
        first_frame warm "$game" --data-dir "$work/warm$r-$k" \
            --pref userAgree=1 --pref userNowStageNo=2 >>"$work/game_warm.txt"
        first_frame warm "$empty" >>"$work/empty_warm.txt"
    done
    # The bot plays stage 1 from a first start with the pages agreed to.
    measure play "$game" --data-dir "$work/play$r" --pref userAgree=1 --autoplay perfect \
        >>"$work/game_play.txt"
done

# med FILE COLUMN: median of a column.
med() {
    awk -v c="$2" '$c != "nan" {print $c}' "$1" | sort -g |
        awk '{a[NR] = $1} END {if (NR) print a[int((NR + 1) / 2)]; else print "nan"}'
}
# Every warm launch: the idle runs' and the short ones.
awk '{print $1}' "$work/game_idle.txt" >>"$work/game_warm.txt"
awk '{print $1}' "$work/empty.txt" >>"$work/empty_warm.txt"
g_first=$(med "$work/game_warm.txt" 1)
e_first=$(med "$work/empty_warm.txt" 1)
g_cold=$(med "$work/game_cold.txt" 1)
e_cold=$(med "$work/empty_cold.txt" 1)
g_cpu=$(med "$work/game_idle.txt" 2)
e_cpu=$(med "$work/empty.txt" 2)
p_cpu=$(med "$work/game_play.txt" 2)
g_mem=$(med "$work/game_idle.txt" 3)
p_mem=$(med "$work/game_play.txt" 3)
e_mem=$(med "$work/empty.txt" 3)
g_calls=$(med "$work/game_idle.txt" 4)
g_px=$(med "$work/game_idle.txt" 5)
# The higher of the two runs' peaks: playing loads more than waiting.
g_peak=$(awk -v a="$g_mem" -v b="$p_mem" 'BEGIN {print (b > a) ? b : a}')

ratio() { awk -v g="$1" -v e="$2" 'BEGIN { if (e + 0 > 0 && g != "nan") printf "%.2fx", g / e; else print "-" }'; }
row() { printf '| %-48s | %10s | %12s | %8s |\n' "$1" "$2" "$3" "$4"; }
printf '\nDesktop figures (540 x 960 window, Xvfb, Mesa software rendering, %s cores, median of %s rounds; warm first frame: of %s launches each)\n\n' \
    "$(nproc)" "$rounds" "$(wc -l <"$work/game_warm.txt")"
row "figure" "game" "empty window" "ratio"
printf '|%s|%s|%s|%s|\n' "--------------------------------------------------" "------------" "--------------" "----------"
row "launch to first interactive frame, s" "$g_first" "$e_first" "$(ratio "$g_first" "$e_first")"
row "  the same, first launch (cold shader cache), s" "$g_cold" "$e_cold" "$(ratio "$g_cold" "$e_cold")"
row "CPU while idle, % of one core" "$g_cpu" "$e_cpu" "$(ratio "$g_cpu" "$e_cpu")"
row "CPU while the bot plays stage 1, % of one core" "$p_cpu" "$e_cpu" "$(ratio "$p_cpu" "$e_cpu")"
row "peak memory (VmHWM), MB" "$g_peak" "$e_mem" "$(ratio "$g_peak" "$e_mem")"
row "draw calls per frame (idle)" "$g_calls" "0" "-"
row "pixels redrawn per frame (idle)" "$g_px" "518400" "$(ratio "$g_px" 518400)"

if [ -n "$kv_file" ]; then
    {
        echo "rounds=$rounds"
        echo "warm_launches=$(wc -l <"$work/game_warm.txt")"
        echo "first_game=$g_first"
        echo "first_empty=$e_first"
        echo "first_game_cold=$g_cold"
        echo "first_empty_cold=$e_cold"
        echo "idle_cpu_game=$g_cpu"
        echo "idle_cpu_empty=$e_cpu"
        echo "play_cpu_game=$p_cpu"
        echo "peak_mb_game=$g_peak"
        echo "peak_mb_empty=$e_mem"
    } >"$kv_file"
fi

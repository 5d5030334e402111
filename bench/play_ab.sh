#!/usr/bin/env bash
# CPU while the bot plays stage 1, of two builds of the game side by side: the runs take
# turns (A, B, A, B ...) under one private Xvfb with Mesa's software renderer, so that the
# load of the machine falls on both alike. A change to the renderer is worth keeping when B
# stays below A over the rounds; one pair of runs says little on a busy machine.
# Each run: utime + stime of every thread over 4 s (from 2 s to 6 s of a 7 s run), in % of
# one core, as bench/desktop_figures.sh measures its play row. Each build keeps its own
# warm shader and program caches.
# Usage: bench/play_ab.sh A_BUILD_DIR B_BUILD_DIR [ROUNDS]   (default 5 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 A_BUILD_DIR B_BUILD_DIR [ROUNDS]" >&2; exit 2; }
a_game="$1/catroad"
b_game="$2/catroad"
rounds=${3:-5}
[ -x "$b_game" ] || { echo "missing $b_game: build $2 first" >&2; exit 2; }
build=$1
source bench/window_session.sh
ticks=$(getconf CLK_TCK)

# play LABEL EXE: one run; prints its CPU share.
play() {
    rm -rf "$work/data"
    MESA_SHADER_CACHE_DIR="$work/shaders-$1" XDG_CACHE_HOME="$work/cache-$1" "$2" \
        --data-dir "$work/data" --pref userAgree=1 --autoplay perfect --seconds 7 \
        --size 540x960 >/dev/null 2>&1 &
    local pid=$! c0 t0 c1 t1
    sleep 2
    c0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    t0=$(date +%s.%N)
    sleep 4
    c1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    t1=$(date +%s.%N)
    wait $pid || true
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
        'BEGIN {printf "%.1f\n", 100 * (c1 - c0) / hz / (t1 - t0)}'
}

# Unmeasured runs first, so that neither build compiles shaders while it is measured.
for _ in 1 2; do
    play A "$a_game" >/dev/null
    play B "$b_game" >/dev/null
done
for _ in $(seq 1 "$rounds"); do
    echo "A $(play A "$a_game")"
    echo "B $(play B "$b_game")"
done | awk '{v[$1] = v[$1] " " $2; n[$1]++; x[$1, n[$1]] = $2}
    END {
        for (k in v) {
            m = n[k]
            for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j)
                if (x[k, j] < x[k, i]) { t = x[k, i]; x[k, i] = x[k, j]; x[k, j] = t }
            printf "%s:%s   median %.1f %% of one core\n", k, v[k], x[k, int((m + 1) / 2)]
        }
    }' | sort

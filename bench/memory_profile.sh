#!/usr/bin/env bash
# Where the window game's memory goes, next to the empty window, under the same Xvfb and
# Mesa software rendering as bench/desktop_figures.sh (warm private shader and program
# caches). For each of idle (waiting for the first touch), play (the bot plays stage 1) and
# the empty window:
#   - peak: VmHWM, median over the runs
#   - when: the seconds after launch at which the resident size first reached the peak
#     (sampled every 30 ms), so a start-up peak can be told from growth while playing
#   - steady: the resident size over the last two seconds (median of the samples)
#   - by mapping at 5 s: Rss of libLLVM, the heap, anonymous memory, the Mesa driver and
#     the rest (from /proc/<pid>/smaps)
# Usage: bench/memory_profile.sh [BUILD_DIR]   (default: build/release)
#   ROUNDS=N   runs of each (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${ROUNDS:-3}
source bench/window_session.sh
export MESA_SHADER_CACHE_DIR="$work/shader-cache"
# The game's own program binaries beside Mesa's cache, filled by the same warm-up runs.
export XDG_CACHE_HOME="$work/cache"

# launch MODE RUN: starts one 7 s run in the background; its pid in $pid.
launch() {
    case $1 in
        idle) "$game" --data-dir "$work/$1$2" --pref userAgree=1 --pref userNowStageNo=2 \
                  --seconds 7 --size 540x960 >/dev/null 2>&1 & ;;
        play) "$game" --data-dir "$work/$1$2" --pref userAgree=1 --autoplay perfect \
                  --seconds 7 --size 540x960 >/dev/null 2>&1 & ;;
        empty) "$empty" --seconds 7 --size 540x960 >/dev/null 2>&1 & ;;
    esac
    pid=$!
}

# Fills the cache with what the measured runs draw.
warm_pass() {
    local mode
    for mode in idle play; do
        rm -rf "$work/${mode}warm"
        launch "$mode" warm
        wait "$pid" || true
    done
}
warm_until_settled warm_pass

# smaps_kb FILE: "llvm heap anon driver other" in kB.
smaps_kb() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = (NF >= 6) ? $6 : "[anon]"; next}
         /^Rss:/ {if (name ~ /libLLVM/) k = "llvm"; else if (name == "[heap]") k = "heap";
                  else if (name == "[anon]") k = "anon"; else if (name ~ /_dri\.so/) k = "driver";
                  else k = "other"; kb[k] += $2}
         END {printf "%d %d %d %d %d\n", kb["llvm"], kb["heap"], kb["anon"], kb["driver"], kb["other"]}' "$1"
}

for mode in idle play empty; do
    for r in $(seq 1 "$rounds"); do
        launch "$mode" "$r"
        start=$(date +%s%N)
        samples="$work/$mode$r.rss"
        : >"$samples"
        took=0
        while kill -0 "$pid" 2>/dev/null; do
            now=$(( ($(date +%s%N) - start) / 1000000 ))
            rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            [ -n "$rss" ] && echo "$now $rss $hwm" >>"$samples"
            if [ "$took" = 0 ] && [ "$now" -ge 5000 ]; then
                cp "/proc/$pid/smaps" "$work/$mode$r.smaps" 2>/dev/null && took=1
            fi
            sleep 0.03
        done
        wait "$pid" || true
        # The last samples are the exit: drop what follows 6.5 s.
        awk '$1 <= 6500' "$samples" >"$samples.run"
        peak=$(awk '{if ($3 > p) p = $3} END {print p + 0}' "$samples.run")
        when=$(awk -v p="$peak" '$2 >= p {print $1 / 1000; exit}' "$samples.run")
        steady=$(awk '$1 >= 4500 {print $2}' "$samples.run" | sort -n |
            awk '{a[NR] = $1} END {print NR ? a[int((NR + 1) / 2)] : 0}')
        echo "$peak ${when:-nan} $steady $(smaps_kb "$work/$mode$r.smaps")" >>"$work/$mode.txt"
    done
done

med() {
    awk -v c="$2" '$c != "nan" {print $c}' "$1" | sort -g |
        awk '{a[NR] = $1} END {if (NR) print a[int((NR + 1) / 2)]; else print "nan"}'
}
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
row() { printf '| %-26s | %10s | %10s | %12s |\n' "$1" "$2" "$3" "$4"; }
printf '\nMemory of the window game (540 x 960, Xvfb, Mesa software rendering, %s cores, median of %s runs)\n\n' \
    "$(nproc)" "$rounds"
row "figure" "idle" "play" "empty window"
printf '|%s|%s|%s|%s|\n' "----------------------------" "------------" "------------" "--------------"
row "peak (VmHWM), MB" "$(mb "$(med "$work/idle.txt" 1)")" "$(mb "$(med "$work/play.txt" 1)")" \
    "$(mb "$(med "$work/empty.txt" 1)")"
row "peak first reached, s" "$(med "$work/idle.txt" 2)" "$(med "$work/play.txt" 2)" \
    "$(med "$work/empty.txt" 2)"
row "resident over 4.5-6.5 s, MB" "$(mb "$(med "$work/idle.txt" 3)")" \
    "$(mb "$(med "$work/play.txt" 3)")" "$(mb "$(med "$work/empty.txt" 3)")"
col=4
for what in "libLLVM at 5 s, MB" "heap at 5 s, MB" "anonymous at 5 s, MB" "GL driver at 5 s, MB" \
    "the rest at 5 s, MB"; do
    row "$what" "$(mb "$(med "$work/idle.txt" $col)")" "$(mb "$(med "$work/play.txt" $col)")" \
        "$(mb "$(med "$work/empty.txt" $col)")"
    col=$((col + 1))
done

# Sourced by the desktop measuring scripts: checks the two programs they compare, makes a
# work folder and starts a private Xvfb with Mesa's software renderer, both gone on exit.
# Expects $build; sets $game, $empty, $work, $display and $xvfb.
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
export SDL_AUDIODRIVER=dummy  # no sound card needed; the mixer still runs

# warm_until_settled FUNCTION: runs FUNCTION (one pass of unmeasured runs of what a script
# measures) until a pass adds nothing to Mesa's shader cache or the game's program cache, at
# most six passes. One pass is not enough: which state combinations llvmpipe meets first
# shifts with timing, so a second or third launch can still compile a few new shader
# variants, and a measured run that compiles pages in several MB of LLVM that a player's
# later launches never run.
warm_until_settled() {
    local before after pass
    cached_files() { find "$MESA_SHADER_CACHE_DIR" "$XDG_CACHE_HOME" -type f 2>/dev/null | wc -l || true; }
    for pass in 1 2 3 4 5 6; do
        before=$(cached_files)
        "$1"
        after=$(cached_files)
        if [ "$pass" -gt 1 ] && [ "$after" = "$before" ]; then return 0; fi
    done
    echo "bench: the shader caches still grew after six warm-up passes" >&2
}

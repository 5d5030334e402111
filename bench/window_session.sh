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
export ALSOFT_DRIVERS=null  # no sound card needed; the mixer still runs

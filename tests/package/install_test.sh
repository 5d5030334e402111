#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays the installed game headless from an
# unrelated folder: it must find its resources at the prefix and keep its data in the XDG
# data folder. Also checks the desktop entry, icons and AppStream metadata are in place.
#   install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build="$1"
app_id="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$work/prefix"
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install failed"
}

game="$prefix/games/catroad"
[ -x "$game" ] || fail "no game at $game"
res="$prefix/share/catroad/resources"
for f in StageDataCsv/stage_csv_1 Text/Terms.txt Text/License.txt ApplicationConfig.Production.json \
  Font/catroad-gothic.ttf Font/IPA_Font_License.txt; do
  [ -f "$res/$f" ] || fail "resource $f is not installed"
done
ls "$res"/Sound/SE/*.ogg >/dev/null 2>&1 || fail "no sounds installed"
[ -z "$(find "$res" -name '*.wav' -o -name 'assetgen_manifest.txt')" ] || fail "build leftovers installed"

desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no AppStream metadata"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=catroad" "$desktop" || fail "the desktop entry starts something else"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
    cat "$work/appstream.log" >&2
    fail "AppStream metadata does not validate"
  }
fi
# Every size in its own folder, and the picture really of that size (PNG IHDR).
for n in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${n}x${n}/apps/$app_id.png"
  [ -f "$icon" ] || fail "no ${n}x${n} icon"
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$dims" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $dims"
done
[ -f "$prefix/share/doc/catroad/copyright" ] || fail "no copyright file"

# Played from an empty folder, with only the XDG data folder to write to.
mkdir -p "$work/elsewhere" "$work/home" "$work/xdg"
(
  cd "$work/elsewhere"
  HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$game" --headless --autoplay perfect \
    --seconds 20 --trace trace.jsonl 2>"$work/game.err"
) || {
  cat "$work/game.err" >&2
  fail "the installed game did not run"
}
trace="$work/elsewhere/trace.jsonl"
grep -q '"ev":"stage"' "$trace" || fail "the installed game built no stage (resources not found?)"
grep -q '"ev":"landing"' "$trace" || fail "the installed game was not played"
[ -s "$work/xdg/catroad/prefs.txt" ] || fail "no saved progress in \$XDG_DATA_HOME/catroad"
[ -z "$(ls -A "$work/home")" ] || fail "the game wrote into HOME although XDG_DATA_HOME is set"
[ "$(ls -A "$work/elsewhere")" = "trace.jsonl" ] || fail "the game wrote into its working folder"

# Without XDG_DATA_HOME the data goes to ~/.local/share.
(
  cd "$work/elsewhere"
  env -u XDG_DATA_HOME HOME="$work/home" "$game" --headless --seconds 2 2>"$work/game.err"
) || fail "the installed game did not run without XDG_DATA_HOME"
[ -d "$work/home/.local/share/catroad" ] || fail "no data folder under ~/.local/share"
echo "install test: ok"

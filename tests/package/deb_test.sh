#!/usr/bin/env bash
# Builds the .deb with CPack and checks it with lintian (no errors) and dpkg-deb.
#   deb_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "deb test: $*" >&2; exit 1; }
command -v lintian >/dev/null || { echo "deb test: lintian is not installed (scripts/setup)"; exit 77; }

"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
deb=$(ls "$work"/*.deb)
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/games/catroad ./usr/share/catroad/resources/Font/catroad-gothic.ttf \
  ./usr/share/catroad/resources/StageDataCsv/stage_csv_1 ./usr/share/doc/catroad/copyright \
  ./usr/share/doc/catroad/changelog.gz ./usr/share/man/man6/catroad.6.gz; do
  grep -q " $f$" "$work/contents" || fail "$f is not in the package"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "no dependency on SDL2"
lintian --fail-on error "$deb" 2>"$work/lintian.err" | tee "$work/lintian.log"
echo "deb test: ok ($(stat -c %s "$deb") bytes, lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors)"

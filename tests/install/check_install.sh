#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the programs, the
# sample library, the typefaces' list, the manual's pages, the menu entry
# and the icon land where a desktop looks.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
for f in bin/orvex bin/orvex-cli bin/orvex-sim share/applications/orvex.desktop \
         share/icons/hicolor/scalable/apps/orvex.svg; do
  [[ -e "$prefix/$f" ]] || { echo "missing after install: $f"; fail=1; }
done
ls "$prefix"/share/orvex/samples/pictures/*.png >/dev/null 2>&1 || { echo "no sample pictures installed"; fail=1; }
[[ -f "$prefix/share/orvex/fonts/fonts.txt" ]] || { echo "the typefaces' list is not installed"; fail=1; }
[[ -f "$prefix/share/orvex/manual/cn1.png" && -f "$prefix/share/orvex/manual/en1.png" ]] \
  || { echo "the manual's pages are not installed"; fail=1; }
grep -q '^Exec=orvex$' "$prefix/share/applications/orvex.desktop" || { echo "menu entry does not start orvex"; fail=1; }
# The installed app answers --help without a display.
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/orvex" --help | grep -q -- '--prefs' || { echo "orvex --help lists no options"; fail=1; }
exit $fail

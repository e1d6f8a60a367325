#!/usr/bin/env bash
# The demo install: a synthetic game under build/demo/FIFA 10/ with
# tarvex.exe, the family tools, banners, the player list and sample
# textures. With a display, Tarvex starts on it; without one, a virtual
# display runs a scripted import of boots 175 and 300 and leaves
# screenshots build/demo/demo-before.png and build/demo/demo-after.png.
#   tools/demo.sh ROOT
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
DEMO="$ROOT/build/demo"
GAME="$DEMO/FIFA 10"
rm -rf "$DEMO"
mkdir -p "$DEMO"
"$HERE/e2e/make_game.sh" "$ROOT" "$GAME"
echo "demo install: $GAME"
if [ ! -f "$GAME/QUOR/BOOT/tarvex.exe" ]; then
  echo "tarvex.exe is not built (dist/win is missing): the demo stops at the install" >&2
  exit 1
fi
export WINEPREFIX=${WINEPREFIX:-$ROOT/build/win/wineprefix} WINEDEBUG=-all
if [ -n "${DISPLAY:-}" ]; then
  echo "starting Tarvex on $DISPLAY; pick textures from QUOR\\BOOT\\samples"
  cd "$GAME/QUOR/BOOT" && exec wine tarvex.exe
fi
for b in 175 300; do cp "$GAME/QUOR/BOOT/samples/boot_$b.png" "$GAME/QUOR/BOOT/texture/$b.png"; done
DISPLAY_NUM=97
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ]; do DISPLAY_NUM=$((DISPLAY_NUM + 1)); done
Xvfb ":$DISPLAY_NUM" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
export DISPLAY=":$DISPLAY_NUM"
sleep 1
"$HERE/e2e/scripted_import.sh" "$GAME" "$ROOT/build/win/app/win/tarvex_probe.exe" "$DEMO/demo"
echo "screenshots: $DEMO/demo-before.png $DEMO/demo-after.png"

#!/usr/bin/env bash
# The demo install: a synthetic game under build/demo/FIFA 10/ with
# tarvex.exe, the family tools, banners, the player list and sample
# textures. With TARVEX_DEMO_SCRIPTED=1 (./run demo without a display of
# the user's) a scripted import of boots 175 and 300 runs on a virtual
# display and leaves screenshots build/demo/demo-before.png and
# build/demo/demo-after.png; otherwise Tarvex starts on $DISPLAY.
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
source "$ROOT/tools/testing/wine_session.sh"
if [ "${TARVEX_DEMO_SCRIPTED:-0}" != 1 ]; then
  use_wine_prefix "$ROOT/build/win"
  echo "starting Tarvex on $DISPLAY; pick textures from QUOR\\BOOT\\samples"
  cd "$GAME/QUOR/BOOT" && exec wine tarvex.exe
fi
trap end_session EXIT
join_or_start_session "$ROOT/build/win"
for b in 175 300; do cp "$GAME/QUOR/BOOT/samples/boot_$b.png" "$GAME/QUOR/BOOT/texture/$b.png"; done
"$HERE/e2e/scripted_import.sh" "$GAME" "$ROOT/build/win/app/win/tarvex_probe.exe" "$DEMO/demo"
echo "screenshots: $DEMO/demo-before.png $DEMO/demo-after.png"

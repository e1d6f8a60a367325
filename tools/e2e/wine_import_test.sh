#!/usr/bin/env bash
# End-to-end test under Xvfb and Wine: on a fresh synthetic game with
# textures for boot 175 (its package is in zdata_04.big) and boot 300 (a new
# number), tarvex.exe imports both; then the archive and fifa.fat are
# checked against an independent derivation (check_import.py), the
# stored textures decoded by Pillow.
#   wine_import_test.sh ROOT
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
if [ ! -f "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" ] || [ ! -f "$PROBE" ]; then
  echo "END-TO-END TEST FAILED: the Windows build (dist/win/QUOR/BOOT/tarvex.exe, $PROBE) is missing" >&2
  exit 1
fi
WORK="$ROOT/build/e2e"
GAME="$WORK/FIFA 10"
rm -rf "$WORK"
mkdir -p "$WORK/pictures"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
for b in 175 300; do
  cp "$GAME/QUOR/BOOT/samples/boot_$b.png" "$WORK/pictures/$b.png"
  cp "$WORK/pictures/$b.png" "$GAME/QUOR/BOOT/texture/$b.png"
done

source "$ROOT/tools/testing/wine_session.sh"
export WINEPREFIX=${WINEPREFIX:-$ROOT/build/win/wineprefix}
wine_environment
if [ -z "${TARVEX_SESSION:-}" ]; then
  trap end_session EXIT
  start_display
  start_wine_session
  wait_for_desktop "$ROOT/build/win"
fi

"$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/shot"
# Debian's python, the one python3-pil serves.
/usr/bin/python3 "$HERE/check_import.py" "$GAME" "$WORK/before" "$WORK/pictures" 175 300

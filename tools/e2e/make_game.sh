#!/usr/bin/env bash
# Lays out the synthetic game with the Windows programs in place:
#   make_game.sh ROOT GAME_DIR
# the game's files from tarvex-make-demo (of the native build the Windows
# build took its generated files from, TARVEX_HOST_BUILD, by default
# build/native), then the drop-in folder of the Windows build (dist/win:
# tarvex.exe, the tools, temp.btm) over it, and a copy of the viewer as the
# family tool QUOR\eavw that a banner links to.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
GAME=$2
HOST=${TARVEX_HOST_BUILD:-$(sed -n 's/^TARVEX_HOST_BUILD:PATH=//p' "$ROOT/build/win/CMakeCache.txt" 2>/dev/null || true)}
HOST=${HOST:-$ROOT/build/native}
"$HOST/tools/tarvex-make-demo" "$GAME"
if [ -d "$ROOT/dist/win/QUOR" ]; then
  cp -r "$ROOT/dist/win/." "$GAME/"
  mkdir -p "$GAME/QUOR/eavw"
  [ -f "$GAME/QUOR/ea.exe" ] && cp "$GAME/QUOR/ea.exe" "$GAME/QUOR/eavw/eavw.exe"
fi
exit 0

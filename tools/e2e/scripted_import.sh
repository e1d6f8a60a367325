#!/usr/bin/env bash
# Drives tarvex.exe through one import on the display $DISPLAY, as a user
# would: boot 300 is added to the boot list (FROM and TO fields, ADD), then
# IMPORT, Yes, and the wait for "Boot Imported". The texture files must be
# in place. Screenshots: SHOTS_PREFIX-before.png and SHOTS_PREFIX-after.png.
#   scripted_import.sh GAME_DIR PROBE_EXE SHOTS_PREFIX
# WINEPREFIX and DISPLAY come from the caller.
set -euo pipefail
GAME=$1
PROBE=$2
SHOTS=$3
BOOT="$GAME/QUOR/BOOT"
LOG=$(mktemp)
export WINEDEBUG=-all

probe() { wine "$PROBE" 2>/dev/null </dev/null | tr -d '\r' >"$LOG" || true; }
wait_for() {  # pattern, seconds
  local i
  for ((i = 0; i < $2 * 2; i++)); do
    probe
    grep -Eq -- "$1" "$LOG" && return 0
    sleep 0.5
  done
  echo "scripted import: waited $2 s for: $1" >&2
  cat "$LOG" >&2
  return 1
}
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" -gt 800 ]; then echo "$X $Y"; return 0; fi
  done
  return 1
}
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) click 1; sleep 0.3; }
type_into() {  # x, y, text: replaces the field's text
  click "$1" "$2"
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 "$3"
}

(cd "$BOOT" && exec wine tarvex.exe >/dev/null 2>&1) &
TARVEX=$!
trap 'kill $TARVEX 2>/dev/null || true; rm -f "$LOG"' EXIT
for _ in $(seq 120); do main_window >/dev/null && break; sleep 0.5; done
read -r WX WY < <(main_window) || { echo "scripted import: no Tarvex window" >&2; exit 1; }
sleep 1

# ADD 300 to 300 (FROM at 167,93 and TO at 167,144; ADD at 150,176).
type_into 195 102 300
type_into 195 153 300
click 187 187
sleep 1
import -display "$DISPLAY" -window root "$SHOTS-before.png"

# IMPORT (42,322), then Yes in the question box.
click 79 333
wait_for 'MAKE & IMPORT' 20
sleep 0.5
for id in $(xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -lt 800 ] && xdotool windowfocus --sync "$id" 2>/dev/null || true
done
xdotool key Return
wait_for 'Boot Imported' 180
sleep 1
import -display "$DISPLAY" -window root "$SHOTS-after.png"
echo "scripted import: Boot Imported"

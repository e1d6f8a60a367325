#!/usr/bin/env bash
# Drives tarvex.exe through one import on the display $DISPLAY, as a user
# would: boot 300 is added to the boot list (FROM and TO fields, ADD), then
# IMPORT, Yes, and the wait for "Boot Imported". The texture files must be
# in place. Screenshots: SHOTS_PREFIX-before.png and SHOTS_PREFIX-after.png.
#   scripted_import.sh GAME_DIR PROBE_EXE SHOTS_PREFIX [FAILURE_TEXT]
# With FAILURE_TEXT the import must end in "Import failed" with a message
# that holds FAILURE_TEXT, which is answered; then the window must take
# input again. With --ends instead, tarvex.exe must end during the import
# (a tool that ends it, as a crash or a power cut would).
# WINEPREFIX, DISPLAY and a running Wine session come from the caller.
set -euo pipefail
GAME=$1
PROBE=$2
SHOTS=$3
FAILURE=${4:-}
BOOT="$GAME/QUOR/BOOT"
LOG=$(mktemp)
# shellcheck source=tools/testing/wine_session.sh
source "$(cd "$(dirname "$0")/.." && pwd)/testing/wine_session.sh"
wine_environment
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST=$LOG TARVEX_PROBE_WAITING="the window to show"

main_window() { tarvex_window 'w > 800'; }  # "ID X Y"
question_box() { local box; box=$(tarvex_window 'w < 800') && echo "${box%% *}"; }
question_box_gone() { ! question_box >/dev/null; }
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) click 1; }
type_into() {  # x, y, text, expected field line: replaces the field's text
  click "$1" "$2"
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 "$3"
  wait_for "$4" 20
}

(cd "$BOOT" && exec wine tarvex.exe >/dev/null 2>&1) &
TARVEX=$!
# A wait that timed out ends the script: the probe's last listing follows
# its message.
trap 'status=$?; kill $TARVEX 2>/dev/null || true; ((status == 0)) || cat "$LOG" >&2; rm -f "$LOG"' EXIT
wait_until 60 "the Tarvex window" main_window >/dev/null || { echo "scripted import: no Tarvex window" >&2; exit 1; }
read -r _ WX WY < <(main_window)
wait_for '    items 54 selected 0' 30  # the boot list is filled

# ADD 300 to 300 (FROM at 167,93 and TO at 167,144; ADD at 150,176).
type_into 195 102 300 '  control Edit 167 93 57 25 visible "300"'
type_into 195 153 300 '  control Edit 167 144 57 22 visible "300"'
click 187 187
wait_for '    items 55 selected 0' 20
import -display "$DISPLAY" -window root "$SHOTS-before.png"

# IMPORT (42,322), then Yes in the question box.
click 79 333
wait_for 'MAKE & IMPORT' 20
BOX=$(question_box) || { echo "scripted import: no question box" >&2; exit 1; }
xdotool windowfocus --sync "$BOX" 2>/dev/null || true
xdotool key Return
if [ "$FAILURE" = --ends ]; then
  tarvex_ended() { ! kill -0 "$TARVEX" 2>/dev/null; }
  wait_until 180 "tarvex.exe to end during the import" tarvex_ended
  echo "scripted import: tarvex.exe ended during the import"
  exit 0
fi
if [ -n "$FAILURE" ]; then
  wait_for 'TarvexControl 44 289 169 17 visible "Import failed"' 180
  wait_for "$FAILURE" 20
  BOX=$(question_box) || { echo "scripted import: no message box" >&2; exit 1; }
  xdotool windowfocus --sync "$BOX" 2>/dev/null || true
  xdotool key Return
  wait_until 20 "the message box to close" question_box_gone
  wait_for '^window "Tarvex" .* size 927 667 .* enabled' 20
  probe
  grep -q 'Boot Imported' "$LOG" && { echo "scripted import: \"Boot Imported\" after a failure" >&2; exit 1; }
  import -display "$DISPLAY" -window root "$SHOTS-after.png"
  echo "scripted import: Import failed, as it should"
  exit 0
fi
wait_for 'Boot Imported' 180
wait_for '^window "Tarvex" .* enabled' 20
import -display "$DISPLAY" -window root "$SHOTS-after.png"
echo "scripted import: Boot Imported"

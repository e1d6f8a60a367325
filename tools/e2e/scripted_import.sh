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
# With TARVEX_PICKS naming a file, textures are picked in the open dialog
# first, one line each: "SLOT BOOT PICTURE [MESSAGE]", the fields separated
# by tabs, PICTURE a Linux path. Without MESSAGE the pick must become the boot's
# texture file, byte for byte, and a writable one; with it, the message box
# must say MESSAGE (matched as a fixed string) and the texture file must
# stay as it was.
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
# Message box texts hold backslashes (paths): they are matched as they are.
shows_text() { probe; grep -Fq -- "$1" "$TARVEX_PROBE_LIST"; }
wait_for_text() { wait_until "${2:-20}" "$TARVEX_PROBE_WAITING: $1" shows_text "$1"; }
open_dialog() { xdotool search --onlyvisible --name '^Open File$' 2>/dev/null | head -n 1 | grep .; }
open_dialog_gone() { ! open_dialog >/dev/null; }
same_file() { cmp -s "$1" "$2"; }
# The centre of slot i: 7 columns from x 245, 5 rows from y 61, 88 pixels
# square, about 97 and 112 pixels apart.
SLOT_X=(245 342 438 535 630 727 822)
SLOT_Y=(61 173 285 397 509)
pick() {  # slot, Linux path of the picture
  local dialog
  click $((SLOT_X[$1 % 7] + 44)) $((SLOT_Y[$1 / 7] + 44))
  wait_until 20 "the open dialog" open_dialog >/dev/null || { echo "scripted import: no open dialog" >&2; exit 1; }
  dialog=$(open_dialog)
  # The typed path goes where the X focus is and from there to the control
  # with Wine's focus: both are waited for first.
  timeout 10 xdotool windowfocus --sync "$dialog" || { echo "scripted import: the open dialog took no X focus" >&2; exit 1; }
  wait_until 10 "a control of the open dialog to have the focus" has_focus '^window "Open File" ' '^  focus ' || exit 1
  # Wine's drive Z: is the Linux root.
  local path="Z:${2//\//\\}"
  if LC_ALL=C grep -q '[^ -~]' <<<"$path"; then
    paste_text "$path"
  else
    xdotool type --delay 20 "$path"
  fi
  xdotool key Return
  wait_until 20 "the open dialog to close" open_dialog_gone
  stop_clipboard
}
# xdotool types a letter that the keyboard map lacks through a key it maps
# for that letter alone, and Wine may read the key before or after the map
# changes: a name in other alphabets goes through the clipboard instead
# (UTF-8, which Wine pastes whole). xclip holds the text until stopped.
CLIPBOARD_PID=""
clipboard_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
paste_text() {
  printf '%s' "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
  CLIPBOARD_PID=$!
  wait_until 10 "the clipboard to hold $1" clipboard_holds "$1" || exit 1
  xdotool key ctrl+v
}
stop_clipboard() {
  if [ -n "$CLIPBOARD_PID" ]; then kill "$CLIPBOARD_PID" 2>/dev/null || true; fi
  CLIPBOARD_PID=""
}
picks() {
  local slot boot picture message texture before="$LOG.before"
  while IFS=$'\t' read -r slot boot picture message; do
    texture="$BOOT/texture/$boot.png"
    rm -f "$before"
    [ -f "$texture" ] && cp "$texture" "$before"
    pick "$slot" "$picture"
    if [ -z "$message" ]; then
      wait_until 20 "texture\\$boot.png to be $picture" same_file "$texture" "$picture"
      # A plain file, whatever the picked one was (Wine shows a file without
      # write permission as read-only).
      [ -n "$(find "$texture" -perm -u+w)" ] ||
        { echo "scripted import: texture\\$boot.png is read-only after the pick" >&2; exit 1; }
      echo "scripted import: $(basename "$picture") picked for boot $boot"
      continue
    fi
    wait_for_text "$message" 20
    BOX=$(question_box) || { echo "scripted import: no message box" >&2; exit 1; }
    key_to_box "$BOX" Return || exit 1
    wait_until 20 "the message box to close" question_box_gone
    if [ -f "$before" ]; then
      same_file "$texture" "$before" || { echo "scripted import: a refused pick changed texture\\$boot.png" >&2; exit 1; }
    else
      [ ! -e "$texture" ] || { echo "scripted import: a refused pick wrote texture\\$boot.png" >&2; exit 1; }
    fi
    echo "scripted import: $(basename "$picture") refused for boot $boot: $message"
  done <"$TARVEX_PICKS"
  rm -f "$before"
}
type_into() {  # x, y, text, expected field line: replaces the field's text
  local field
  field=$(awk '{ print $2, $3, $4 }' <<<"$4")  # "Edit X Y"
  click "$1" "$2"
  wait_until 10 "the focus in the field at $field" has_focus '^window "Tarvex" .* size 927 667 ' "^  focus $field\$" || exit 1
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 "$3"
  wait_for "$4" 20
}

(cd "$BOOT" && exec wine tarvex.exe >/dev/null 2>&1) &
TARVEX=$!
# A wait that timed out ends the script: the probe's last listing follows
# its message.
trap 'status=$?; kill $TARVEX 2>/dev/null || true; stop_clipboard; ((status == 0)) || cat "$LOG" >&2; rm -f "$LOG"' EXIT
wait_until 60 "the Tarvex window" main_window >/dev/null || { echo "scripted import: no Tarvex window" >&2; exit 1; }
read -r _ WX WY < <(main_window)
wait_for '    items 54 selected 0' 30  # the boot list is filled
if [ -n "${TARVEX_PICKS:-}" ]; then picks; fi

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
key_to_box "$BOX" Return || exit 1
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
  key_to_box "$BOX" Return || exit 1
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

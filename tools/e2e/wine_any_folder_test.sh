#!/usr/bin/env bash
# The end-to-end import and the giving back again, in a game folder named in
# Cyrillic and Chinese letters, with the pictures picked from a folder and
# under names in other alphabets too, on Wine's Western code page (1252),
# where the ANSI calls cannot name such a folder: everything must end as in
# the ASCII folder, with the independent archive and index checks passing.
# The log shows the paths as Windows named them: it must hold the real ones.
# Then tarvex-cli writes the player list there, VIEW opens the archive
# viewer in the data folder, and the missing-file message names the path
# as it is.
#   wine_any_folder_test.sh ROOT
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
# Wine reads Linux file names in the locale's character set: UTF-8 here, so
# that the Windows side sees the letters themselves. Its ANSI code page
# stays the Western one (C.UTF-8 is a locale of no country).
export LC_ALL=C.UTF-8
GAME_NAME="ФИФА 10 国际足联"
fail() { echo "ANY-FOLDER TEST FAILED: $*" >&2; exit 1; }
# The run's log names the game's tools by their long paths.
log_names_the_folder() {  # work folder
  local log="$1/$GAME_NAME/QUOR/BOOT/tarvex.log"
  [ -f "$log" ] || fail "no $log"
  grep -Fq "\\$GAME_NAME\\QUOR\\BOOT\\gfxpak.exe -r t20__175.fsh" "$log" ||
    fail "$log does not name the game's folder as it is: $(grep -m1 '^start ' "$log")"
}

# One session for the scripts below and tarvex-cli between them.
source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
join_or_start_session "$ROOT/build/win"
export TARVEX_SESSION=1

WORK="$ROOT/build/e2e-any-folder"
win() { printf 'Z:%s' "${1//\//\\}"; }
TARVEX_E2E_WORK=$WORK TARVEX_E2E_GAME=$GAME_NAME TARVEX_E2E_PICKS="Мои картинки 图片" \
  TARVEX_E2E_PICK_NAMES="фото.png Łukasz_boot.png бутсы.png" TARVEX_E2E_IMPORT_ONLY=1 \
  "$HERE/wine_import_test.sh" "$ROOT"
log_names_the_folder "$WORK"
# tarvex-cli reads its arguments wide too, and writes the list there as
# UTF-8 after the byte-order mark.
BOOT="$WORK/$GAME_NAME/QUOR/BOOT"
cp "$ROOT"/players/testdata/{players,names}_utf16.txt "$WORK/Мои картинки 图片/"
REPORT=$(cd "$BOOT" && wine tarvex-cli.exe players "$(win "$WORK/Мои картинки 图片/players_utf16.txt")" \
  "$(win "$WORK/Мои картинки 图片/names_utf16.txt")" "$(win "$BOOT/id.txt")" 2>&1 | tr -d '\r') ||
  fail "tarvex-cli players failed: $REPORT"
[[ "$REPORT" == *"players written to $(win "$BOOT/id.txt") in UTF-8 with the byte-order mark"* ]] ||
  fail "tarvex-cli players did not write $BOOT/id.txt as UTF-8 with the byte-order mark: $REPORT"
[ "$(head -c 3 "$BOOT/id.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "$BOOT/id.txt does not begin with the byte-order mark"
TARVEX_E2E_WORK="$WORK-restore" TARVEX_E2E_GAME=$GAME_NAME "$HERE/wine_restore_test.sh" "$ROOT"
log_names_the_folder "$WORK-restore"

GAME="$WORK-restore/$GAME_NAME"
ended() { ! kill -0 "$1" 2>/dev/null; }
TARVEX_PROBE="$ROOT/build/win/app/win/tarvex_probe.exe" TARVEX_PROBE_LIST="$WORK/probe.txt"
TARVEX_PROBE_WAITING="the probe to show"

# VIEW opens the archive viewer in the data folder through the shell: it
# lists zdata_04.big.
viewer() { xdotool search --onlyvisible --name '^ea - zdata_04\.big \([0-9]+ entries\)$' 2>/dev/null | head -n 1 | grep .; }
no_viewer() { ! viewer >/dev/null; }
(cd "$GAME/QUOR/BOOT" && exec wine tarvex.exe >/dev/null 2>&1 </dev/null) &
TARVEX=$!
wait_until 60 "the Tarvex window" tarvex_window 'w == 927 && h == 667' >/dev/null || fail "no Tarvex window"
read -r _ WX WY < <(tarvex_window 'w == 927 && h == 667')
wait_for '    items 54 selected 0' 30 || fail "the boot list was not filled"
xdotool mousemove $((WX + 158)) $((WY + 333)) click 1
wait_until 30 "the archive viewer" viewer >/dev/null || fail "VIEW did not open the archive viewer on zdata_04.big"
VIEWER=$(viewer)
timeout 10 xdotool windowfocus --sync "$VIEWER" && xdotool key alt+F4
wait_until 20 "the archive viewer to close" no_viewer || fail "the archive viewer did not close"
xdotool mousemove $((WX + 910)) $((WY + 15)) click 1
wait_until 30 "tarvex.exe to end" ended "$TARVEX" || fail "the close button did not end tarvex.exe"

# A message that names a path names it as it is: the installation check
# with the viewer gone.
rm "$GAME/QUOR/ea.exe"
shows_text() { probe; grep -Fq -- "$1" "$TARVEX_PROBE_LIST"; }
shows_no_text() { ! shows_text "$1"; }
answer_box() {
  local box
  box=$(tarvex_window 'w < 800') || fail "no message box to answer"
  key_to_box "${box%% *}" Return || fail "the message box took no key"
  wait_until 20 "the message box to close" shows_no_text "\"$1\"" || fail "the message box \"$1\" did not close"
}
(cd "$GAME/QUOR/BOOT" && exec wine tarvex.exe >/dev/null 2>&1 </dev/null) &
TARVEX=$!
MISSING="Missing $(win "$GAME/QUOR/ea.exe")"
wait_until 60 "the probe to show \"$MISSING\"" shows_text "\"$MISSING\"" || fail "no \"$MISSING\" message"
answer_box "$MISSING"
wait_until 20 "the second message" shows_text '"Missing files ! Please re-install !"' || fail "no second message"
answer_box "Missing files ! Please re-install !"
wait_until 30 "tarvex.exe to end" ended "$TARVEX" || fail "tarvex.exe did not end after the two messages"
echo "any-folder test passed"

#!/usr/bin/env bash
# "Save all the game's boots to a folder…" from the slot menu of tarvex.exe,
# under Xvfb and Wine, on a synthetic game that has packages of 32-bit,
# DXT3 and DXT5 pixels and entries without a texture besides the game's
# DXT1 ones (check_export.py add): the folder typed in the folder dialog
# gets the same pictures, pixel for pixel, as tarvex-cli export writes of
# the same game; the end says how many were saved and where, the window
# takes input again, and from the folder chosen to the end it answers
# (tarvex_answer_watch.exe: no wait for an answer of a second or more).
#   wine_export_test.sh ROOT
# TARVEX_E2E_WORK names the work folder (by default build/e2e-export).
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
WATCH="$ROOT/build/win/tools/tarvex_answer_watch.exe"
HOST=${TARVEX_HOST_BUILD:-$(sed -n 's/^TARVEX_HOST_BUILD:PATH=//p' "$ROOT/build/win/CMakeCache.txt" 2>/dev/null || true)}
HOST=${HOST:-$ROOT/build/native}
CLI="$HOST/cli/tarvex-cli"
for f in "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" "$PROBE" "$WATCH" "$CLI"; do
  [ -f "$f" ] || { echo "EXPORT TEST FAILED: $f is missing (build the Windows program first)" >&2; exit 1; }
done
WORK=${TARVEX_E2E_WORK:-$ROOT/build/e2e-export}
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
rm -rf "$WORK"
mkdir -p "$WORK/window"
"$HERE/make_game.sh" "$ROOT" "$GAME"
/usr/bin/python3 "$HERE/check_export.py" add "$GAME" "$BOOT/samples/boot_301.png"
"$CLI" qfat "$GAME/data" zdata_04.big >/dev/null
status=0
"$CLI" export "$GAME" "$WORK/cli" >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || { echo "EXPORT TEST FAILED: tarvex-cli export exited with $status, not 3" >&2; exit 1; }
SAVED=$(ls "$WORK/cli" | wc -l)

source "$ROOT/tools/testing/wine_session.sh"
TARVEX=""
WATCHER=""
LOG="$WORK/probe.txt"
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST=$LOG TARVEX_PROBE_WAITING="the probe to show"
fail() { echo "EXPORT TEST FAILED: $*" >&2; [ -f "$LOG" ] && cat "$LOG" >&2; exit 1; }
cleanup() {
  if [ -n "$TARVEX" ]; then kill "$TARVEX" 2>/dev/null || true; fi
  if [ -n "$WATCHER" ]; then kill "$WATCHER" 2>/dev/null || true; fi
  end_session
}
trap cleanup EXIT
join_or_start_session "$ROOT/build/win"

ended() { ! kill -0 "$1" 2>/dev/null; }
main_window() { tarvex_window 'w == 927 && h == 667'; }
folder_dialog() { xdotool search --onlyvisible --name "^Save all the game's boots to a folder$" 2>/dev/null | head -n 1 | grep .; }
folder_dialog_gone() { ! folder_dialog >/dev/null; }

start_tarvex "$BOOT"
wait_until 60 "the Tarvex window" main_window >/dev/null || fail "no Tarvex window"
read -r _ WX WY < <(main_window)
wait_for '    items 54 selected 0' 30 || fail "the boot list was not filled"

# The slot menu of boot 175 (slot 18 of the first page), its last item.
xdotool mousemove $((WX + 675)) $((WY + 329)) click 3
wait_for '^menu at ' 20 || fail "a right click on the slot of boot 175 opened no menu"
if grep -q '^  item "[^"]' "$LOG"; then
  grep -F "  item \"Save all the game's boots to a folder" "$LOG" | grep -q '" enabled' ||
    fail "the slot menu does not offer to save all the game's boots"
fi
read -r MX MY MW MH < <(grep '^menu at ' "$LOG" | head -1 | awk '{print $3, $4, $6, $7}')
xdotool mousemove $((MX + MW / 2)) $((MY + MH * 9 / 10)) click 1
wait_until 20 "the folder dialog" folder_dialog >/dev/null || fail "no folder dialog"
DIALOG=$(folder_dialog)
timeout 10 xdotool windowfocus --sync "$DIALOG" || fail "the folder dialog took no X focus"
sleep 1
# Wine's drive Z: is the Linux root; the folder dialog takes a typed path.
xdotool type --delay 20 "Z:${WORK//\//\\}\\window"
xdotool key Return
# A dialog that opened the folder typed waits for it to be chosen.
sleep 2
if folder_dialog >/dev/null; then xdotool key Return; fi
wait_until 20 "the folder dialog to close" folder_dialog_gone || fail "the folder dialog did not close"
# From here to the end of the run the window answers. (Opening the folder
# dialog itself, the system's, may hold the window a moment.)
STOP="$WORK/watch.stop"
wine "$WATCH" "$(winepath -w "$STOP" 2>/dev/null)" >"$WORK/watch.txt" 2>&1 </dev/null &
WATCHER=$!
END="Saved $((SAVED)) boot pictures to "
wait_for_text "$END" 120 || fail "the export did not end in \"$END...\""
touch "$STOP"
grep -F "$END" "$LOG" | grep -Fq 'window' || fail "the end does not say where the pictures are"
grep -Fq '403: t20__403.fsh: not an FSH package' "$LOG" || fail "the end does not name the entry without a texture"
answer_box
wait_for 'TarvexControl 44 289 169 17 visible "Boots Saved"' 30 || fail "the status is not \"Boots Saved\""
wait_for '^window "Tarvex" .* size 927 667 .* enabled' 20 || fail "the window did not take input again"
wait_until 30 "the answer watch to end" ended "$WATCHER" || fail "the answer watch did not end"
WATCHER=""
cat "$WORK/watch.txt"
longest=$(sed -n 's/^longest \([0-9]*\) ms.*/\1/p' "$WORK/watch.txt")
[ -n "$longest" ] || fail "the answer watch gave no longest wait"
((longest < 1000)) || fail "the window did not answer for $longest ms"
# The same files, each with the same pixels (the PNG coder is the same
# code on both, but its bytes are not what is promised).
diff <(ls "$WORK/cli") <(ls "$WORK/window") || fail "the window saved other boots than tarvex-cli export"
/usr/bin/python3 - "$WORK/cli" "$WORK/window" <<'PY' || fail "the window's pictures are not tarvex-cli export's"
import os, sys
from PIL import Image
cli, window = sys.argv[1:3]
differ = [n for n in sorted(os.listdir(cli))
          if Image.open(os.path.join(cli, n)).convert("RGBA").tobytes() !=
          Image.open(os.path.join(window, n)).convert("RGBA").tobytes()]
if differ:
    sys.exit("pictures that differ: " + ", ".join(differ))
PY
echo "the window saved the $SAVED pictures tarvex-cli export writes, answering within $longest ms"
xdotool mousemove $((WX + 910)) $((WY + 15)) click 1
wait_until 30 "tarvex.exe to end" ended "$TARVEX" || fail "the close button did not end tarvex.exe"
TARVEX=""
echo "export test passed"

#!/usr/bin/env bash
# End-to-end test of giving the game back, under Xvfb and Wine, on a fresh
# synthetic game:
#   1. tarvex.exe imports boot 175 (zdata_04.big holds it) and 300 (new);
#   2. it imports 175 again with another picture;
#   3. "Put all the game's own boots back" from the slot menu of boot 175
#      (a right click, the menu's item, Yes) ends in "Boots Restored", and
#      check_restore.py finds every entry of zdata_04.big as it was before
#      the first import, t20__300.fsh gone and fifa.fat's records derived
#      anew from the archive, the rest of the index as it was, and every
#      file under data\ with the SHA-256 it had before the first import;
#   4. an import whose archive tool ends tarvex.exe before the quick build
#      (tools/testing/archive_then_kill_win.cpp) leaves its record; the next
#      start says that it repaired fifa.fat and that the import's boots are
#      in the game, the record is gone and fifa.fat
#      describes the archive as it is.
#   wine_restore_test.sh ROOT
# TARVEX_E2E_WORK and TARVEX_E2E_GAME name the work folder and the game's
# folder in it (by default build/e2e-restore and "FIFA 10").
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
KILLER="$ROOT/build/win/tools/tarvex_archive_then_kill.exe"
for f in "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" "$PROBE" "$KILLER"; do
  [ -f "$f" ] || { echo "RESTORE TEST FAILED: $f is missing (build the Windows program first)" >&2; exit 1; }
done
WORK=${TARVEX_E2E_WORK:-$ROOT/build/e2e-restore}
GAME="$WORK/${TARVEX_E2E_GAME:-FIFA 10}"
BOOT="$GAME/QUOR/BOOT"
rm -rf "$WORK"
mkdir -p "$WORK/pictures"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
for b in 175 300; do
  cp "$BOOT/samples/boot_$b.png" "$WORK/pictures/$b.png"
  cp "$WORK/pictures/$b.png" "$BOOT/texture/$b.png"
done

source "$ROOT/tools/testing/wine_session.sh"
TARVEX=""
LOG="$WORK/probe.txt"
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST=$LOG TARVEX_PROBE_WAITING="the probe to show"
fail() { echo "RESTORE TEST FAILED: $*" >&2; [ -f "$LOG" ] && cat "$LOG" >&2; exit 1; }
cleanup() {
  if [ -n "$TARVEX" ]; then kill "$TARVEX" 2>/dev/null || true; fi
  end_session
}
trap cleanup EXIT
join_or_start_session "$ROOT/build/win"

ended() { ! kill -0 "$1" 2>/dev/null; }
main_window() { tarvex_window 'w == 927 && h == 667'; }
wait_main() {
  wait_until 60 "the Tarvex window" main_window >/dev/null || fail "no Tarvex window"
  read -r _ WX WY < <(main_window)
  wait_for '    items 54 selected 0' 30 || fail "the boot list was not filled"
}
close_tarvex() {
  xdotool mousemove $((WX + 910)) $((WY + 15)) click 1
  wait_until 30 "tarvex.exe to end" ended "$TARVEX" || fail "the close button did not end tarvex.exe"
  TARVEX=""
}

# ---- 1 and 2: two imports, the second with another picture for 175
"$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/first"
convert -size 256x256 gradient:'#20c040-#002010' -fill '#f0f0f0' -draw 'rectangle 0,100 256,156' \
  "PNG32:$BOOT/texture/175.png"
"$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/second"
[ -f "$BOOT/originals/zdata_04.big/t20__175.fsh" ] || fail "the game's own t20__175.fsh was not kept"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" >"$WORK/imported-check.txt" &&
  fail "after two imports the check finds the game as it was before them"

# ---- 3: put all boots back from the slot menu of boot 175 (slot 18 of the
# first page: row 2, column 4, at 631,285)
start_tarvex "$BOOT"
wait_main
xdotool mousemove $((WX + 675)) $((WY + 329)) click 3
wait_for '^menu at ' 20 || fail "a right click on the slot of boot 175 opened no menu"
# Its items, where Wine lets the probe read another program's menu.
if grep -q '^  item "[^"]' "$LOG"; then
  grep -Fq '  item "Put all the game'"'"'s own boots back" enabled' "$LOG" ||
    fail "the slot menu does not offer to put all the game's own boots back"
fi
read -r MX MY MW MH < <(grep '^menu at ' "$LOG" | head -1 | awk '{print $3, $4, $6, $7}')
# The third of the menu's five items.
xdotool mousemove $((MX + MW / 2)) $((MY + MH / 2)) click 1
wait_for_text "Do you want to PUT BACK all the game's own boots ?" 20 || fail "no question before the restore"
answer_box
wait_for 'TarvexControl 44 289 169 17 visible "Boots Restored"' 120 || fail "the restore did not end in \"Boots Restored\""
wait_for '^window "Tarvex" .* size 927 667 .* enabled' 20 || fail "the window did not take input again"
shows '"Restore failed"' && fail "\"Restore failed\" after the restore"
shows 'TarvexControl 631 285 88 88 visible "In the game now: t20__175.fsh. Click to replace it."' ||
  fail "the slot of boot 175 does not show the game's own texture"
close_tarvex
[ -f "$BOOT/texture/175.png" ] && fail "the picked texture of boot 175 is still there"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" || fail "the game is not as it was before the first import"
# To the byte: every file under data\, and no other, has the SHA-256 it had
# before the first import.
digests() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
digests "$WORK/before" >"$WORK/before.sha256"
digests "$GAME/data" >"$WORK/restored.sha256"
diff "$WORK/before.sha256" "$WORK/restored.sha256" || fail "data\ is not as it was before the first import, to the byte"
grep -q "zdata_04.big sha256 $(sha256sum <"$WORK/before/zdata_04.big" | cut -d' ' -f1)" "$BOOT/tarvex.log" ||
  fail "the log does not give zdata_04.big's SHA-256"
echo "every file under data\ has the SHA-256 it had before the first import ($(wc -l <"$WORK/before.sha256") files)"

# ---- 4: an import of 175 and 300 that tarvex.exe does not live to finish
for b in 175 300; do cp "$WORK/pictures/$b.png" "$BOOT/texture/$b.png"; done
mv "$GAME/QUOR/gfxpak.exe" "$GAME/QUOR/gfxpak_archive.exe"
cp "$KILLER" "$GAME/QUOR/gfxpak.exe"
"$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/killed" --ends
RECORD=$(cd "$BOOT" && ls import_under_way* 2>/dev/null || true)
[ -n "$RECORD" ] || fail "no record of the import under way in $BOOT"
cp "$GAME/data/fifa.fat" "$WORK/stale-fifa.fat"
mv "$GAME/QUOR/gfxpak_archive.exe" "$GAME/QUOR/gfxpak.exe"
start_tarvex "$BOOT"
# The archive tool finished: the repair says that the import's boots are in the game.
REPAIRED="The last import did not finish. zdata_04.big holds the boots of that import, so they are in the game; fifa.fat was rebuilt for zdata_04.big; the game is consistent again."
wait_for_text "\"$REPAIRED\"" 60 || fail "the next start did not say that it repaired fifa.fat"
answer_box
wait_main
[ -e "$BOOT/$RECORD" ] && fail "the record $RECORD is still there"
close_tarvex
cmp -s "$WORK/stale-fifa.fat" "$GAME/data/fifa.fat" && fail "fifa.fat was not rebuilt"
# 175 and 300 as this import stored them, every other entry the game's own,
# and fifa.fat derived from the archive as it is.
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" 175 300 ||
  fail "the repaired fifa.fat does not describe zdata_04.big"
echo "restore test passed"

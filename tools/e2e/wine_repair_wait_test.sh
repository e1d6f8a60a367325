#!/usr/bin/env bash
# End-to-end test of the repair at start-up while the archive tool of the
# run that did not finish still runs, under Xvfb and Wine, on a fresh
# synthetic game:
#   1. an import of boots 175 and 300 whose archive tool
#      (tools/testing/archive_then_kill_win.cpp) ends tarvex.exe before the
#      quick build and then stays alive as QUOR\gfxpak.exe;
#   2. the next start waits for it, then says that QUOR\gfxpak.exe still
#      runs and that nothing was repaired, and ends: the record of the
#      import stays and fifa.fat is unchanged;
#   3. the tool ends; the next start repairs fifa.fat, the record goes and
#      check_restore.py finds fifa.fat describing the archive.
#   wine_repair_wait_test.sh ROOT
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
KILLER="$ROOT/build/win/tools/tarvex_archive_then_kill.exe"
for f in "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" "$PROBE" "$KILLER"; do
  [ -f "$f" ] || { echo "REPAIR WAIT TEST FAILED: $f is missing (build the Windows program first)" >&2; exit 1; }
done
WORK="$ROOT/build/e2e-repair-wait"
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
rm -rf "$WORK"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
for b in 175 300; do cp "$BOOT/samples/boot_$b.png" "$BOOT/texture/$b.png"; done

source "$ROOT/tools/testing/wine_session.sh"
TARVEX=""
LOG="$WORK/probe.txt"
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST=$LOG TARVEX_PROBE_WAITING="the probe to show"
fail() { echo "REPAIR WAIT TEST FAILED: $*" >&2; [ -f "$LOG" ] && cat "$LOG" >&2; exit 1; }
cleanup() {
  rm -f "$GAME/QUOR/linger"
  if [ -n "$TARVEX" ]; then kill "$TARVEX" 2>/dev/null || true; fi
  end_session
}
trap cleanup EXIT
join_or_start_session "$ROOT/build/win"

ended() { ! kill -0 "$1" 2>/dev/null; }

# ---- 1: the import that tarvex.exe does not live to finish; its archive
# tool stays while QUOR\linger is there
mv "$GAME/QUOR/gfxpak.exe" "$GAME/QUOR/gfxpak_archive.exe"
cp "$KILLER" "$GAME/QUOR/gfxpak.exe"
touch "$GAME/QUOR/linger"
"$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/killed" --ends
RECORD=$(cd "$BOOT" && ls import_under_way* 2>/dev/null || true)
[ -n "$RECORD" ] || fail "no record of the import under way in $BOOT"
cp "$GAME/data/fifa.fat" "$WORK/stale-fifa.fat"

# ---- 2: the next start waits, then says why it repairs nothing and ends
start_tarvex "$BOOT"
WAITS="The last import did not finish, and QUOR\\gfxpak.exe still runs after 15 seconds"
wait_for_text "$WAITS" 60 || fail "the start did not say that QUOR\\gfxpak.exe still runs"
answer_box
wait_until 30 "tarvex.exe to end" ended "$TARVEX" || fail "tarvex.exe did not end after saying so"
TARVEX=""
[ -e "$BOOT/$RECORD" ] || fail "the record $RECORD went without a repair"
cmp -s "$WORK/stale-fifa.fat" "$GAME/data/fifa.fat" || fail "fifa.fat changed while the archive tool ran"
grep -Fq "family tools running: QUOR\\gfxpak.exe; waiting for them to end" "$BOOT/tarvex.log" ||
  fail "the log does not say what the start waited for"

# ---- 3: the tool ends; the next start repairs
rm -f "$GAME/QUOR/linger"
start_tarvex "$BOOT"
# The archive tool stored every package before it ended Tarvex: the game
# has the boots of that import.
REPAIRED="The last import did not finish. zdata_04.big holds the boots of that import, so they are in the game; fifa.fat was rebuilt for zdata_04.big; the game is consistent again."
wait_for_text "\"$REPAIRED\"" 60 || fail "the start after the tool ended did not repair fifa.fat"
answer_box
main_window() { tarvex_window 'w == 927 && h == 667'; }
wait_until 60 "the Tarvex window" main_window >/dev/null || fail "no Tarvex window"
[ -e "$BOOT/$RECORD" ] && fail "the record $RECORD is still there"
read -r _ WX WY < <(main_window)
xdotool mousemove $((WX + 910)) $((WY + 15)) click 1
wait_until 30 "tarvex.exe to end" ended "$TARVEX" || fail "the close button did not end tarvex.exe"
TARVEX=""
cmp -s "$WORK/stale-fifa.fat" "$GAME/data/fifa.fat" && fail "fifa.fat was not rebuilt"
mv "$GAME/QUOR/gfxpak_archive.exe" "$GAME/QUOR/gfxpak.exe"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" 175 300 ||
  fail "the repaired fifa.fat does not describe zdata_04.big"
echo "repair wait test passed"

#!/usr/bin/env bash
# IMPORT of 54 and of 400 boots in tarvex.exe under Wine on a virtual
# display, as a player clicks it: how long the main window goes without
# answering (tools/testing/answer_watch_win.cpp, from another process, from
# just before IMPORT to "Boot Imported") and the import's time per boot (its
# stages' times in tarvex.log, from the confirmation to the end, over the
# boots). A benchmark, not a test: it prints the figures and fails only when
# an import does not end in "Boot Imported".
#   wine_import_bench.sh ROOT [BOOTS...]     (default: 54 400)
# Its own Wine prefix (build/bench-import/wineprefix) and display; Wine's
# X11 driver there does not hand its windows to a window manager (Managed
# N), without which every message box costs 2 s on a bare display.
# TARVEX_BENCH_PROGRAM=PATH runs that tarvex.exe instead of the drop-in's
# (another build's, to compare).
set -euo pipefail
ROOT=$(cd "$1" && pwd)
shift
COUNTS=("$@")
((${#COUNTS[@]})) || COUNTS=(54 400)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
WATCH="$ROOT/build/win/tools/tarvex_answer_watch.exe"
for f in "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" "$PROBE" "$WATCH"; do
  [ -f "$f" ] || { echo "import benchmark: $f is missing: build the Windows program first" >&2; exit 1; }
done
WORK="$ROOT/build/bench-import"
rm -rf "$WORK"
mkdir -p "$WORK"
export WINEPREFIX="$WORK/wineprefix"
source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
unset TARVEX_SESSION
start_display
start_wine_session >/dev/null
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
wait_for_desktop "$ROOT/build/win"

LOG="$WORK/probe.txt"
TARVEX_PROBE=$PROBE TARVEX_PROBE_LIST=$LOG TARVEX_PROBE_WAITING="the benchmark's window"
main_window() { tarvex_window 'w > 800'; }
question_box() { local box; box=$(tarvex_window 'w < 800') && echo "${box%% *}"; }
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) click 1; }
type_into() {  # x, y, text, expected field line
  click "$1" "$2"
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 "$3"
  wait_for "$4" 20
}

# `bench_import N`: a fresh game whose boot list holds N boots (the 54 of
# the start, then 1000 and on by ADD), each with a texture in texture\.
bench_import() {
  local n=$1 game="$WORK/$1/FIFA 10" boots=() b k=0 samples
  mkdir -p "$WORK/$n"
  "$ROOT/tools/e2e/make_game.sh" "$ROOT" "$game"
  if [ -n "${TARVEX_BENCH_PROGRAM:-}" ]; then cp "$TARVEX_BENCH_PROGRAM" "$game/QUOR/BOOT/tarvex.exe"; fi
  for b in $(seq -17 0) $(seq 175 179) $(seq 187 217); do boots+=("$b"); done
  if ((n > 54)); then for b in $(seq 1000 $((1000 + n - 55))); do boots+=("$b"); done; fi
  samples=("$game"/QUOR/BOOT/samples/boot_*.png)
  for b in "${boots[@]}"; do
    cp "${samples[k++ % ${#samples[@]}]}" "$game/QUOR/BOOT/texture/$b.png"
  done
  (cd "$game/QUOR/BOOT" && exec wine tarvex.exe >/dev/null 2>&1) &
  local tarvex=$!
  wait_until 60 "the Tarvex window" main_window >/dev/null
  read -r _ WX WY < <(main_window)
  wait_for '    items 54 selected 0' 30
  if ((n > 54)); then
    type_into 195 102 1000 '  control Edit 167 93 57 25 visible "1000"'
    type_into 195 153 $((1000 + n - 55)) "  control Edit 167 144 57 22 visible \"$((1000 + n - 55))\""
    click 187 187
    wait_for "    items $n selected 0" 20
  fi
  local stop="$WORK/$n/stop" watched="$WORK/$n/watch.txt"
  wine "$WATCH" "$(winepath -w "$stop" 2>/dev/null)" >"$watched" 2>&1 </dev/null &
  local watch=$!
  wait_until 30 "the watch to start" grep -qs watching "$watched"
  click 79 333  # IMPORT
  wait_for 'MAKE & IMPORT' 20
  key_to_box "$(question_box)" Return
  wait_for 'Boot Imported|Import failed' 900
  touch "$stop"
  wait "$watch" || true
  kill "$tarvex" 2>/dev/null || true
  wait "$tarvex" 2>/dev/null || true
  local log="$game/QUOR/BOOT/tarvex.log" total
  tr -d '\r' <"$log" | grep -q '^shown: Boot Imported$' ||
    { echo "import benchmark: the import of $n boots did not end in Boot Imported:" >&2; tr -d '\r' <"$log" | tail -5 >&2; exit 1; }
  total=$(tr -d '\r' <"$log" | awk '/^stage / { t += $(NF - 1) } END { print t }')
  printf '%4d boots: %s; import %d ms, %.1f ms per boot (stages: %s)\n' "$n" \
    "$(tr -d '\r' <"$watched" | grep '^longest')" "$total" "$(awk -v t="$total" -v n="$n" 'BEGIN { print t / n }')" \
    "$(tr -d '\r' <"$log" | sed -n 's/^stage \(.*\) ms$/\1 ms/p' | paste -sd, | sed 's/,/, /g')"
}

echo "IMPORT under Wine ($(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)):"
for n in "${COUNTS[@]}"; do bench_import "$n"; done

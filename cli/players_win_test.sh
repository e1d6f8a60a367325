#!/usr/bin/env bash
# tarvex-cli.exe players under Wine, given Windows paths (Z: is the Linux
# root): the list from the UTF-16 exports, and a missing column refused
# with the file and nothing written.
#   players_win_test.sh WINE_RUN TARVEX_CLI_EXE TESTDATA WORK_FOLDER
set -euo pipefail
RUN=$1 CLI=$2 TESTDATA=$(cd "$3" && pwd) WORK=$4
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
win() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "FAIL: $*"; exit 1; }

out=$("$RUN" "$CLI" players "$(win "$TESTDATA/players_utf16.txt")" "$(win "$TESTDATA/names_utf16.txt")" \
  "$(win "$WORK/id.txt")") || fail "tarvex-cli players failed: $out"
[[ "$out" == *"7 players written to Z:"*"id.txt"* ]] || fail "unexpected report: $out"
expected=$(printf 'Lionel Messi,175,158023\r\nMesut \xD6zil,187,176635\r\nRonaldinho,-3,28130\r
Dani Alves Jr.,204,146530\r\nRicardo,0,999001\r\nMartin \x8Akrtel,212,135507\r\nPetr ?ech,202,48940\r\nx')
[[ "$(cat "$WORK/id.txt"; echo x)" == "$expected" ]] || fail "id.txt differs: $(od -c "$WORK/id.txt" | head)"

cp "$WORK/id.txt" "$WORK/kept.txt"
if out=$("$RUN" "$CLI" players --boot-column boots "$(win "$TESTDATA/players_ansi.txt")" \
  "$(win "$TESTDATA/names_ansi.txt")" "$(win "$WORK/id.txt")"); then
  fail "a missing column did not fail"
fi
[[ "$out" == *"players_ansi.txt, line 1: no column \"boots\""*"was not written"* ]] || fail "unexpected message: $out"
cmp -s "$WORK/kept.txt" "$WORK/id.txt" || fail "id.txt changed although the command failed"
[ ! -e "$WORK/id.txt.new" ] || fail "a temporary file was left"
echo "tarvex-cli players under Wine: passed"

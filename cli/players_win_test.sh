#!/usr/bin/env bash
# tarvex-cli.exe players under Wine, given Windows paths (Z: is the Linux
# root): the list as UTF-8 after the byte-order mark, 8-bit exports read in
# the system's ANSI code page, which Wine takes from the locale (1252 for
# en_US, 1250 for pl_PL); the list in the code page --codepage names; and
# a missing column refused with the file and nothing written.
#   players_win_test.sh WINE_RUN TARVEX_CLI_EXE TESTDATA WORK_FOLDER
set -euo pipefail
RUN=$1 CLI=$2 TESTDATA=$(cd "$3" && pwd) WORK=$4
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
win() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "FAIL: $*"; exit 1; }

# The two locales, made into a folder of the test's own.
export LOCPATH=$WORK/locales
mkdir -p "$LOCPATH"
for locale in en_US pl_PL; do
  localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" || fail "localedef could not make $locale.UTF-8"
done
in_locale() { LANG=$1.UTF-8 LC_ALL=$1.UTF-8 "${@:2}"; }

# `players LOCALE ARGS...`: tarvex-cli players in that locale; its output
# and messages in $out.
players() { out=$(in_locale "$1" "$RUN" "$CLI" players "${@:2}" 2>&1); }
FIXTURES=("$(win "$TESTDATA/players_utf16.txt")" "$(win "$TESTDATA/names_utf16.txt")")
START=$(printf 'Lionel Messi,175,158023\r\nMesut \xD6zil,187,176635\r\nRonaldinho,-3,28130\r
Dani Alves Jr.,204,146530\r\nRicardo,0,999001\r\nMartin \x8Akrtel,212,135507\r\n.')
START=${START%.}  # the line end kept

UTF8=$(printf '\xEF\xBB\xBFLionel Messi,175,158023\r\nMesut \xC3\x96zil,187,176635\r\nRonaldinho,-3,28130\r
Dani Alves Jr.,204,146530\r\nRicardo,0,999001\r\nMartin \xC5\xA0krtel,212,135507\r\nPetr \xC4\x8Cech,202,48940\r\nx')

# By default: UTF-8 after the mark, every letter kept, on either system.
for locale in en_US pl_PL; do
  players $locale "${FIXTURES[@]}" "$(win "$WORK/id.txt")" || fail "tarvex-cli players failed in $locale: $out"
  [[ "$out" == *"7 players written to Z:"*"id.txt in UTF-8 with the byte-order mark"* ]] ||
    fail "unexpected report in $locale: $out"
  [[ "$out" != *"lacks letters"* ]] || fail "a letter warned of in UTF-8 in $locale: $out"
  [[ "$(cat "$WORK/id.txt"; echo x)" == "$UTF8" ]] || fail "id.txt in $locale differs: $(od -c "$WORK/id.txt" | head)"
done

# 8-bit exports are read in the system's code page: Polish ones on a Polish
# system.
python3 - "$WORK" <<'PY'
import sys
work = sys.argv[1]
with open(work + "/players.txt", "w", encoding="cp1250", newline="") as f:
    f.write("playerid\tfirstnameid\tlastnameid\tcommonnameid\tshoetypecode\r\n20\t1\t2\t0\t175\r\n")
with open(work + "/names.txt", "w", encoding="cp1250", newline="") as f:
    f.write("nameid\tname\r\n1\t\u0141ukasz\r\n2\tPiszczek\r\n")
PY
POLISH=("$(win "$WORK/players.txt")" "$(win "$WORK/names.txt")")
players pl_PL "${POLISH[@]}" "$(win "$WORK/id.txt")" || fail "tarvex-cli players failed in pl_PL: $out"
[[ "$(cat "$WORK/id.txt"; echo x)" == "$(printf '\xEF\xBB\xBF\xC5\x81ukasz Piszczek,175,20\r\nx')" ]] ||
  fail "id.txt of 8-bit exports in pl_PL differs: $(od -c "$WORK/id.txt" | head)"

# --codepage writes the list in that code page, without the mark, and warns
# of a letter it lacks.
players en_US --codepage 1252 "${FIXTURES[@]}" "$(win "$WORK/id.txt")" || fail "--codepage 1252 failed: $out"
[[ "$out" == *"7 players written to Z:"*"id.txt in code page 1252"* ]] || fail "unexpected report: $out"
[[ "$out" == *"player 48940: code page 1252 lacks letters of the name; written as \"Petr Cech\""* ]] ||
  fail "no warning for the C caron: $out"
[[ "$(cat "$WORK/id.txt"; echo x)" == "$START$(printf 'Petr Cech,202,48940\r\nx')" ]] ||
  fail "id.txt in 1252 differs: $(od -c "$WORK/id.txt" | head)"
players en_US --codepage 1250 "${POLISH[@]}" "$(win "$WORK/id.txt")" || fail "--codepage 1250 failed: $out"
[[ "$(cat "$WORK/id.txt"; echo x)" == "$(printf '\xA3ukasz Piszczek,175,20\r\nx')" ]] ||
  fail "id.txt with --codepage 1250 differs: $(od -c "$WORK/id.txt" | head)"

cp "$WORK/id.txt" "$WORK/kept.txt"
if players en_US --boot-column boots "$(win "$TESTDATA/players_ansi.txt")" "$(win "$TESTDATA/names_ansi.txt")" \
  "$(win "$WORK/id.txt")"; then
  fail "a missing column did not fail"
fi
[[ "$out" == *"players_ansi.txt, line 1: no column \"boots\""*"was not written"* ]] || fail "unexpected message: $out"
cmp -s "$WORK/kept.txt" "$WORK/id.txt" || fail "id.txt changed although the command failed"
[ ! -e "$WORK/id.txt.new" ] || fail "a temporary file was left"
echo "tarvex-cli players under Wine: passed"

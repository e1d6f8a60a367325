#!/usr/bin/env bash
# Runs tarvex-cli on a generated example data folder and checks that the
# engine's worked examples come out of the command line.
#   cli_test.sh TARVEX_CLI WORK_FOLDER
set -euo pipefail
CLI=$1
WORK=$2
rm -rf "$WORK"
DATA=$WORK/data
failures=0

check() {  # what, expected, actual
  if [[ "$2" != "$3" ]]; then
    printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
bytes() {  # file, offset, count: upper-case hex bytes separated by blanks
  od -An -tx1 -v -j "$2" -N "$3" "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//' | tr a-f A-F
}

check "hash texts" \
  "$(printf 'A2B84700E2\nC86B5C54C8\n63D93E09C3\n68534A5468\n04AF75B784\n0884E8CC08\nC4AD33E844')" \
  "$("$CLI" hash "" abc a ABC data/bescene.cs data/fescene.cs D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs)"

"$CLI" example "$DATA"

check "archive list" \
  "$(printf 'zdata_01.big-100\nzdata_02.big-50\nzdata_04.big-20\ntotal 170')" \
  "$("$CLI" archives "$DATA")"

check "group positions of zdata_02.big" \
  "$(printf 'ZBIG in FAT Position: 2808\nZBIG File*12: 600\nFooter: 3408\nTotal: 3652\nTOTAL FILES IN ZLIST 170')" \
  "$("$CLI" positions "$DATA" zdata_02.big)"
check "group positions of zdata_04.big" \
  "$(printf 'ZBIG in FAT Position: 3408\nZBIG File*12: 240\nFooter: 3648\nTotal: 3652\nTOTAL FILES IN ZLIST 170')" \
  "$("$CLI" positions "$DATA" zdata_04.big)"

scan=$("$CLI" scan "$DATA" zdata_04.big)
check "scan rows" \
  "$(printf '0\tabc\tC86B5C54C8\t341200\t1
1\tD:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs\tC4AD33E844\t4E010000\t0
2\tD:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs\tC882A6FDC8\t004000\t1
3\tsetplays.big\t%s\tE57300\t0
5\tm228__morph_target.o\t%s\t40732A\t1
6\tm43__2_0_1.o\t%s\t904900\t0
7\tm723__5_5_5.o\t%s\t770700\t1
8\tempty.dat\t%s\t00000000\t0' \
    "$("$CLI" hash setplays.big)" "$("$CLI" hash m228__morph_target.o)" "$("$CLI" hash m43__2_0_1.o)" \
    "$("$CLI" hash m723__5_5_5.o)" "$("$CLI" hash empty.dat)")" \
  "$(sed -n '1,4p;6,9p' <<<"$scan")"
check "scan row count" "20" "$(wc -l <<<"$scan" | tr -d ' ')"
check "companion file length" "176" "$(stat -c %s "$DATA/zdata_04.bh")"
check "companion header" "42 49 4E 46 B0 00 00 00 00 00 00 00 00 00 00 B0" "$(bytes "$DATA/zdata_04.bh" 0 16)"
check "companion entry 0 = table entry 0 fields" "$(bytes "$DATA/zdata_04.big" 16 8)" "$(bytes "$DATA/zdata_04.bh" 16 8)"

cp "$DATA/fifa.fat" "$WORK/before.fat"
check "quick build" "QFAT Ready" "$("$CLI" qfat "$DATA" zdata_04.big)"
check "backup of the previous index" "" "$(cmp "$WORK/before.fat" "$DATA/fifa.fat.bak" 2>&1 || true)"
check "length kept" "3652" "$(stat -c %s "$DATA/fifa.fat")"
check "head kept (up to the total)" "" "$(cmp -n 1604 "$WORK/before.fat" "$DATA/fifa.fat" 2>&1 || true)"
check "record total" "AA 00" "$(bytes "$DATA/fifa.fat" 1604 2)"
check "head kept (rest)" "$(bytes "$WORK/before.fat" 1606 1802)" "$(bytes "$DATA/fifa.fat" 1606 1802)"
check "tail kept" "$(bytes "$WORK/before.fat" 3648 4)" "$(bytes "$DATA/fifa.fat" 3648 4)"
records=$("$CLI" records "$DATA")
check "records of zdata_04.big" \
  "$(printf '150\tC8 6B 5C 54 00 00 00 83 34 12 00 00\t0\t3\t1\t4660
151\t04 AF 75 B7 01 00 00 03 4E 01 00 00\t1\t3\t0\t334
152\t08 84 E8 CC 02 00 00 83 00 40 00 00\t2\t3\t1\t16384
153\t%s 03 00 00 03 E5 73 00 00\t3\t3\t0\t29669' "$("$CLI" hash setplays.big | cut -c1-8 | sed 's/../& /g; s/ $//')")" \
  "$(grep -E '^15[0-3]	' <<<"$records")"

# An import that adds two boots: the group grows, the others stay.
"$CLI" example "$DATA" 300 301
check "archive list after the import" \
  "$(printf 'zdata_01.big-100\nzdata_02.big-50\nzdata_04.big-22\ntotal 172')" "$("$CLI" archives "$DATA")"
check "quick build after the import" "QFAT Ready" "$("$CLI" qfat "$DATA" zdata_04.big)"
check "grown index" "3676" "$(stat -c %s "$DATA/fifa.fat")"
check "grown total" "AC 00" "$(bytes "$DATA/fifa.fat" 1604 2)"
check "other groups kept" "$(bytes "$WORK/before.fat" 1606 1802)" "$(bytes "$DATA/fifa.fat" 1606 1802)"
check "last records" "$(printf '171\t%s 15 00 00 83 01 58 01 00\t21\t3\t1\t88065' \
  "$("$CLI" hash t20__301.fsh | cut -c1-8 | sed 's/../& /g; s/ $//')")" "$(grep -E '^171	' <<<"$("$CLI" records "$DATA")")"
check "end mark" "FF FF FF FF" "$(bytes "$DATA/fifa.fat" 3672 4)"

# Errors go to standard error with a non-zero exit and write nothing.
cp "$DATA/fifa.fat" "$WORK/kept.fat"
if out=$("$CLI" qfat "$DATA" zdata_09.big 2>"$WORK/err"); then
  check "unknown archive fails" "non-zero exit" "exit 0"
fi
check "unknown archive message" "tarvex-cli: zdata_09.big is not in the archive list" "$(cat "$WORK/err")"
head -c 2000 "$WORK/kept.fat" >"$DATA/fifa.fat"
if "$CLI" qfat "$DATA" zdata_04.big >/dev/null 2>"$WORK/err"; then
  check "cut-off index fails" "non-zero exit" "exit 0"
fi
check "cut-off index message" "tarvex-cli: $DATA/fifa.fat is cut off: its header counts 172 records, which need 3672 bytes, but the file is 2000 bytes long" \
  "$(sed 's#\\#/#g' "$WORK/err")"
check "cut-off index untouched" "2000" "$(stat -c %s "$DATA/fifa.fat")"

# The player list from a database editor's UTF-16 exports.
TESTDATA=$(dirname "$0")/../players/testdata
IDS=$WORK/id.txt
# Without --codepage the list is UTF-8 after the byte-order mark, every
# letter kept (the C caron too) and no warning but the missing name's.
check "player list built" "7 players written to $IDS in UTF-8 with the byte-order mark" \
  "$("$CLI" players "$TESTDATA/players_utf16.txt" "$TESTDATA/names_utf16.txt" "$IDS" 2>"$WORK/err")"
check "player list in UTF-8" "$(printf '\xEF\xBB\xBFLionel Messi,175,158023\r\nMesut \xC3\x96zil,187,176635\r
Ronaldinho,-3,28130\r\nDani Alves Jr.,204,146530\r\nRicardo,0,999001\r\nMartin \xC5\xA0krtel,212,135507\r
Petr \xC4\x8Cech,202,48940\r\nx')" "$(cat "$IDS"; echo x)"
MISSING_NAME="tarvex-cli: warning: $TESTDATA/players_utf16.txt, line 6: player 999001: lastnameid 999 \
is not in $TESTDATA/names_utf16.txt; that part of the name is empty"
check "UTF-8 warns of the missing name only" "$MISSING_NAME" "$(cat "$WORK/err")"
# --codepage 1252 lacks the C caron and writes the C alone, saying so.
check "player list in 1252" "7 players written to $IDS in code page 1252" \
  "$("$CLI" players --codepage 1252 "$TESTDATA/players_utf16.txt" "$TESTDATA/names_utf16.txt" "$IDS" 2>"$WORK/err")"
PLAYERS_START=$(printf 'Lionel Messi,175,158023\r\nMesut \xD6zil,187,176635\r\nRonaldinho,-3,28130\r
Dani Alves Jr.,204,146530\r\nRicardo,0,999001\r\nMartin \x8Akrtel,212,135507\r\n.')
PLAYERS_START=${PLAYERS_START%.}  # the line end kept
check "player list" "$PLAYERS_START$(printf 'Petr Cech,202,48940\r\nx')" "$(cat "$IDS"; echo x)"
check "warnings" "$MISSING_NAME
tarvex-cli: warning: $TESTDATA/players_utf16.txt, line 8: player 48940: code page 1252 lacks letters of the name; \
written as \"Petr Cech\"" "$(cat "$WORK/err")"
check "player list in 1250" "7 players written to $IDS in code page 1250" \
  "$("$CLI" players --codepage 1250 "$TESTDATA/players_utf16.txt" "$TESTDATA/names_utf16.txt" "$IDS" 2>"$WORK/err")"
check "the C caron in 1250" "$PLAYERS_START$(printf 'Petr \xC8ech,202,48940\r\nx')" "$(cat "$IDS"; echo x)"
check "1250 warns of the missing name only" "$MISSING_NAME" "$(cat "$WORK/err")"
cp "$IDS" "$WORK/kept-id.txt"
if "$CLI" players --codepage=932 "$TESTDATA/players_utf16.txt" "$TESTDATA/names_utf16.txt" "$IDS" 2>"$WORK/err"; then
  check "an unknown code page fails" "non-zero exit" "exit 0"
fi
check "an unknown code page says which it takes" "tarvex-cli: the code page 932 is not one the player list can be \
written in (874, 1250 to 1258, 65001 (UTF-8)); choose one with --codepage; $IDS was not written" "$(cat "$WORK/err")"
check "player list kept after the unknown code page" "" "$(cmp "$WORK/kept-id.txt" "$IDS" 2>&1 || true)"
cp "$IDS" "$WORK/kept-id.txt"
if "$CLI" players --boot-column boots "$TESTDATA/players_ansi.txt" "$TESTDATA/names_ansi.txt" "$IDS" 2>"$WORK/err"; then
  check "renamed boot column fails" "non-zero exit" "exit 0"
fi
check "renamed boot column message" \
  "tarvex-cli: $TESTDATA/players_ansi.txt, line 1: no column \"boots\"; $IDS was not written" "$(cat "$WORK/err")"
check "player list kept" "" "$(cmp "$WORK/kept-id.txt" "$IDS" 2>&1 || true)"

# The command line's conventions: help on standard output with exit 0, the
# player's commands listed first; an unknown command or option named on
# standard error with exit 2.
for ask in --help -h help; do
  "$CLI" $ask >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
  check "$ask exits 0" "0" "$code"
  check "$ask writes nothing on standard error" "" "$(cat "$WORK/err")"
  check "$ask lists the player's commands first, then the format tools" \
    "import restore export players keep unpack texture hash archives scan qfat positions records example" \
    "$(sed -n 's/^  \([a-z][a-z]*\) .*/\1/p' "$WORK/out" | tr '\n' ' ' | sed 's/ $//')"
done
for ask in "import --help" "restore -h" "keep /no/such/game --help" "help players"; do
  read -r -a words <<<"$ask"
  "$CLI" "${words[@]}" >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
  check "$ask exits 0" "0" "$code"
  check "$ask prints that command's usage" "usage: tarvex-cli ${words[0]/help/${words[1]}} " \
    "$(head -1 "$WORK/out" | cut -d' ' -f1-3) "
done
check "players --help names its options" "yes" "$(grep -q -- '--codepage N' "$WORK/out" && echo yes)"
while IFS='|' read -r what words said; do
  read -r -a argv <<<"$words"
  "$CLI" "${argv[@]}" >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
  check "$what: exit status" "2" "$code"
  check "$what: named on standard error" "$said" "$(head -1 "$WORK/err")"
  check "$what: nothing on standard output" "" "$(cat "$WORK/out")"
done <<'CASES'
an unknown command|bogus|tarvex-cli: unknown command "bogus"; tarvex-cli --help lists the commands
an unknown option alone|--bogus|tarvex-cli: unknown option "--bogus"; tarvex-cli --help lists the commands
help of an unknown command|help bogus|tarvex-cli: unknown command "bogus"; tarvex-cli --help lists the commands
an unknown option of restore|restore /no/game --all|tarvex-cli restore: unknown option "--all"
an unknown option of import|import /no/game --tool=x|tarvex-cli import: unknown option "--tool"
an unknown option of players|players --code-page 1250 a b c|tarvex-cli players: unknown option "--code-page"
keep without boots|keep /no/game|tarvex-cli keep: wrong arguments
CASES
"$CLI" >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
check "no command: exit status" "2" "$code"
check "no command: the usage on standard error" "usage: tarvex-cli COMMAND ARGUMENT..." "$(head -1 "$WORK/err")"

# Every command on a folder that holds no game says so, naming the folder
# and the first file it lacks, and exits non-zero; a game with a typo in
# its name the same. Nothing is written there.
NOGAME="$WORK/not a game"
mkdir -p "$NOGAME"
for words in "restore" "restore 175" "keep 175" "import"; do
  read -r -a argv <<<"$words"
  "$CLI" "${argv[0]}" "$NOGAME" "${argv[@]:1}" >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
  check "$words on no game: exit status" "1" "$code"
  case ${argv[0]} in
    import) said="tarvex-cli: Missing $NOGAME/data/fifa.fat. Missing files ! Please re-install !" ;;
    *) said="tarvex-cli: no game in $NOGAME/: Missing $NOGAME/fifa10.exe" ;;
  esac
  check "$words on no game: the folder named" "$said" "$(cat "$WORK/err")"
  check "$words on no game: nothing written there" "" "$(find "$NOGAME" -mindepth 1)"
done
TYPO="$WORK/FIFA 1O"
"$CLI" restore "$TYPO" >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
check "restore on a folder that is not there: exit status" "1" "$code"
check "restore on a folder that is not there: named" "tarvex-cli: no game in $TYPO/: Missing $TYPO/fifa10.exe" \
  "$(cat "$WORK/err")"
check "restore on a folder that is not there: not made" "no" "$([ -e "$TYPO" ] && echo yes || echo no)"
# A game without fifa.fat and without a kept copy of it: the restore names
# the missing index.
mkdir -p "$NOGAME/data/cmn"
touch "$NOGAME/fifa10.exe" "$NOGAME/data/cmn/fifa.db" "$NOGAME/data/zdata_04.big"
"$CLI" restore "$NOGAME" >"$WORK/out" 2>"$WORK/err" && code=0 || code=$?
check "restore without fifa.fat: exit status" "1" "$code"
check "restore without fifa.fat: named" "tarvex-cli: no game in $NOGAME/: Missing $NOGAME/data/fifa.fat" \
  "$(cat "$WORK/err")"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all command-line checks passed"

#!/usr/bin/env bash
# The command-line demo: writes a small example data folder (three archives
# and their fifa.fat), then shows the index engine at work on it: hash
# texts, the archive list, a scan, the quick build of zdata_04.big, and a
# second quick build after an import that added two boots.
#   cli/demo.sh ROOT
set -euo pipefail
ROOT=$1
CLI=$ROOT/dist/bin/tarvex-cli
DEMO=$ROOT/build/demo
DATA=$DEMO/data
rm -rf "$DEMO"

step() { printf '\n$ tarvex-cli %s\n' "$*"; "$CLI" "$@"; }
hexdump16() { od -An -tx1 -v -j "$2" -N "$3" "$1" | tr a-f A-F; }

step example "$DATA"
echo "(example data folder written to $DATA)"
step hash abc data/bescene.cs boots/t20__175.fsh
step archives "$DATA"
step positions "$DATA" zdata_04.big
step scan "$DATA" zdata_04.big
echo "zdata_04.bh, first 32 bytes:"
hexdump16 "$DATA/zdata_04.bh" 0 32
step qfat "$DATA" zdata_04.big
echo "records of zdata_04.big in fifa.fat:"
"$CLI" records "$DATA" | grep -E '^(total|1[5-6][0-9])'
echo
echo "An import adds boots 300 and 301 to zdata_04.big:"
step example "$DATA" 300 301
step archives "$DATA"
step qfat "$DATA" zdata_04.big
"$CLI" records "$DATA" | grep -E '^(total|17[01])'
echo
echo "fifa.fat.bak holds the index as it was before the last quick build."
ls -l "$DATA"

#!/usr/bin/env bash
# The player list's search and order under Wine in a Polish and a Russian
# locale: the Windows test executable, whose cases go through the system's
# own letter case and order of names (LCMapStringEx, CompareStringEx), run
# in each locale, which Wine takes as the user's.
#   alphabet_locales_win_test.sh WINE_RUN TEST_EXE WORK_FOLDER
set -euo pipefail
RUN=$1 EXE=$2 WORK=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$WORK"
export LOCPATH=$WORK/locales
mkdir -p "$LOCPATH"
for locale in pl_PL ru_RU; do
  localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" || fail "localedef could not make $locale.UTF-8"
  out=$(LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 "$RUN" "$EXE" 2>&1) || fail "in $locale: $out"
  [[ "$out" == *"[  PASSED  ]"* && "$out" != *"FAILED"* ]] || fail "in $locale the tests did not pass: $out"
  echo "player alphabet in $locale: passed"
done

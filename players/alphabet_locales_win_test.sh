#!/usr/bin/env bash
# The player list's search and order under Wine in a Polish and a Russian
# locale: the Windows test executable, whose cases go through the system's
# own letter case and order of names (LCMapStringEx, CompareStringEx), run
# in each locale, which Wine takes as the user's and the system's code
# page, with the cases of that locale that are left out elsewhere.
#   alphabet_locales_win_test.sh WINE_RUN TEST_EXE WORK_FOLDER
set -euo pipefail
RUN=$1 EXE=$2 WORK=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$WORK"
export LOCPATH=$WORK/locales
mkdir -p "$LOCPATH"
for pair in pl_PL:Polish ru_RU:Russian; do
  locale=${pair%%:*} suite=DISABLED_PlayerAlphabetIn${pair#*:}Locale
  localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" || fail "localedef could not make $locale.UTF-8"
  out=$(LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 "$RUN" "$EXE" --gtest_also_run_disabled_tests \
    "--gtest_filter=PlayerAlphabet.*:$suite.*" 2>&1) || fail "in $locale: $out"
  [[ "$out" == *"[       OK ] $suite."* && "$out" == *"[  PASSED  ]"* && "$out" != *"FAILED"* ]] ||
    fail "in $locale the tests did not pass: $out"
  echo "player alphabet in $locale: passed"
done

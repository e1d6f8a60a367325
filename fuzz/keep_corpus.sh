#!/usr/bin/env bash
# Adds to the committed corpus (fuzz/corpus/<harness>/) the inputs of a
# fuzzing session that reach code the corpus and the seeds do not: a few
# dozen files per harness, chosen by libFuzzer's set-cover merge on edge
# coverage. ./run test replays the corpus as plain tests; commit what this
# adds.
#
#   fuzz/keep_corpus.sh BUILD_DIR [HARNESS...]
#
# BUILD_DIR is the TARVEX_FUZZ build of fuzz/run_fuzzers.sh, whose session
# corpus lies in BUILD_DIR/fuzz-corpus/<harness>.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
if (($#)); then harnesses=("$@"); else
  harnesses=()
  for d in "$build"/fuzz-corpus/*/; do harnesses+=("$(basename "$d")"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/fuzz/tarvex_fuzz_seeds" "$work/seeds" >/dev/null
for h in "${harnesses[@]}"; do
  kept="$here/corpus/$h"
  mkdir -p "$kept" "$work/$h"
  # What the replay already runs is merged first, so only new coverage counts.
  cp "$work/seeds/$h"/* "$kept"/* "$work/$h"/ 2>/dev/null || true
  before=$(ls "$work/$h" | wc -l)
  "$build/fuzz/$h" -set_cover_merge=1 -use_counters=0 "$work/$h" "$build/fuzz-corpus/$h" >"$work/$h.log" 2>&1 ||
    { cat "$work/$h.log" >&2; exit 1; }
  added=0
  for f in "$work/$h"/*; do
    name=$(basename "$f")
    [ -e "$work/seeds/$h/$name" ] || [ -e "$kept/$name" ] && continue
    cp "$f" "$kept/found-$(sha1sum "$f" | cut -c1-12)"
    added=$((added + 1))
  done
  printf '%-24s %4d kept before, %4d added\n' "$h" "$((before - $(ls "$work/seeds/$h" | wc -l)))" "$added"
done

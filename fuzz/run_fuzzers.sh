#!/usr/bin/env bash
# Runs the fuzz harnesses for a bounded time each and fails on any crash,
# leak, sanitizer report or broken invariant.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [HARNESS...]
#
# BUILD_DIR is a TARVEX_FUZZ build; without HARNESS names every *_fuzz
# harness in it runs, as many at a time as there are cores
# (TARVEX_FUZZ_JOBS sets another number). A harness that the lean build
# BUILD_DIR-lean (TARVEX_FUZZ_LEAN) holds runs from there, without
# AddressSanitizer. Each starts from the seeds (written fresh from the
# fixtures) and the committed corpus (fuzz/corpus/<harness>); what it finds
# stays in BUILD_DIR/fuzz-corpus/<harness> for the next run. A crashing
# input is saved under BUILD_DIR/fuzz-artifacts/ and its log shown.
#
# The output ends with a table of the campaign (seeds and committed corpus,
# sanitizers, time, runs, date) and how to keep what was found; the same
# table with the README's descriptions of the harnesses goes to
# BUILD_DIR/campaign.md, to be pasted into the README's fuzzing section.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
committed=$here/corpus
readme=$here/../README.md
lean=$build-lean
jobs=${TARVEX_FUZZ_JOBS:-$(nproc)}

# What the campaign gives a harness beyond the common flags, and why.
extra_flags() {
  case $1 in
    # The round trip's cost grows with the input; the committed 70 KB seed
    # and the compressor's tests cover the far back references.
    refpack_roundtrip_fuzz) echo -max_len=4096 ;;
  esac
}

if (($#)); then
  harnesses=("$@")
else
  harnesses=()
  for f in "$build"/fuzz/*_fuzz; do [ -x "$f" ] && harnesses+=("$(basename "$f")"); done
fi
if ((${#harnesses[@]} == 0)); then
  echo "no fuzz harnesses in $build/fuzz" >&2
  exit 1
fi

seeds=$build/fuzz-seeds corpus=$build/fuzz-corpus logs=$build/fuzz-logs artifacts=$build/fuzz-artifacts
rm -rf "$seeds" "$logs"
mkdir -p "$seeds" "$corpus" "$logs" "$artifacts"
"$build/fuzz/tarvex_fuzz_seeds" "$seeds" >/dev/null || exit 1

program() {
  if [ -x "$lean/fuzz/$1" ]; then echo "$lean/fuzz/$1"; else echo "$build/fuzz/$1"; fi
}

run_one() {
  local name=$1
  mkdir -p "$corpus/$name" "$seeds/$name" "$committed/$name"
  # The committed corpus as the session found it, for the table.
  find "$committed/$name" -type f | wc -l >"$logs/$name.committed"
  # glibc's malloc, which the lean build uses, keeps what is freed instead
  # of handing it back and taking it again as fresh pages for each input:
  # page faults cost the compressor round trip nine tenths of its time.
  # shellcheck disable=SC2046  # the extra flags are words
  GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=268435456 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$(program "$name")" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $(extra_flags "$name") \
      -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
      "$corpus/$name" "$committed/$name" "$seeds/$name" >"$logs/$name.log" 2>&1
  echo $? >"$logs/$name.rc"
}

running=0
for name in "${harnesses[@]}"; do
  if ((running >= jobs)); then
    wait -n
    ((running--))
  fi
  run_one "$name" &
  ((running++))
done
wait

# 1234567 -> 1,234,567
grouped() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }
# Cell N (from 1) of the harness's row in the README's fuzzing table.
readme_cell() {
  awk -F'|' -v row="| \`$1\` |" -v n="$(($2 + 1))" \
    'index($0, row) == 1 { gsub(/^ +| +$/, "", $n); print $n; exit }' "$readme" 2>/dev/null
}

date=$(date +%Y-%m-%d)
table=$build/campaign.md
{
  # Other work on the machine slows every harness: the load average of the
  # last 15 minutes tells how much there was.
  echo "Campaign of $date: $seconds s per harness, $jobs at a time on $(nproc) cores" \
    "(load average over the last 15 minutes: $(cut -d' ' -f3 /proc/loadavg))."
  echo
  echo '| Harness | What it feeds | Checks beyond "no crash" | Seeds, corpus | Sanitizers | Time | Runs | Date |'
  echo '|---|---|---|---|---|---|---|---|'
} >"$table"
failed=0
printf '%-24s %5s %6s  %-11s %6s %11s %7s %6s  %s\n' harness seeds corpus sanitizers time runs exec/s found result
for name in "${harnesses[@]}"; do
  log=$logs/$name.log
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo 1)
  nseeds=$(find "$seeds/$name" -type f | wc -l)
  ncommitted=$(cat "$logs/$name.committed" 2>/dev/null || echo '?')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  found=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  sanitizers="ASan, UBSan"
  [ "$(program "$name")" = "$lean/fuzz/$name" ] && sanitizers="UBSan"
  # Without sanitizer or invariant reports and with the run's final stats.
  if [ "$rc" = 0 ] && [ -n "$runs" ] && ! grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|\*\*\* invariant broken' "$log"; then
    result=ok
  else
    result=FAILED
    failed=1
  fi
  rate='?'
  [ -n "$runs" ] && [ -n "$took" ] && ((took > 0)) && rate=$((runs / took))
  printf '%-24s %5s %6s  %-11s %6s %11s %7s %6s  %s\n' "$name" "$nseeds" "$ncommitted" "$sanitizers" "${took:-?} s" \
    "$(grouped "${runs:-?}")" "$rate" "${found:-?}" "$result"
  ran="$(grouped "${runs:-?}")"
  [ "$result" = ok ] || ran="failed: $log"
  # shellcheck disable=SC2016  # the backticks are Markdown's
  printf '| `%s` | %s | %s | %s, %s | %s | %s s | %s | %s |\n' "$name" "$(readme_cell "$name" 2)" \
    "$(readme_cell "$name" 3)" "$nseeds" "$ncommitted" "$sanitizers" "${took:-?}" "$ran" "$date" >>"$table"
done
cat <<EOT

corpus: the committed files the session started from; found: its corpus at
the end. The same table with the harnesses' descriptions, for the README:
  $table

To keep what this session found (./run test replays the committed corpus):
- a crash: minimise it, save it as fuzz/corpus/<harness>/crash-<what it is>,
  fix the fault, add a test beside the code it broke and commit both:
    $build/fuzz/<harness> -minimize_crash=1 -runs=100000 \\
      -exact_artifact_path=fuzz/corpus/<harness>/crash-<what> $artifacts/<harness>-crash-...
  (an input that timed out the same way, with -timeout=10)
- inputs that reach new code: fuzz/keep_corpus.sh $build [HARNESS...], then commit fuzz/corpus.
EOT
if ((failed)); then
  for name in "${harnesses[@]}"; do
    [ "$(cat "$logs/$name.rc" 2>/dev/null)" = 0 ] && continue
    printf '\n== %s (log %s)\n' "$name" "$logs/$name.log"
    grep -vE '^#[0-9]+' "$logs/$name.log" | tail -40
  done
  exit 1
fi

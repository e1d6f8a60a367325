#!/usr/bin/env bash
# Runs the fuzz harnesses for a bounded time each and fails on any crash,
# leak, sanitizer report or broken invariant.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [HARNESS...]
#
# BUILD_DIR is a TARVEX_FUZZ build; without HARNESS names every *_fuzz
# harness in it runs, as many at a time as there are cores. Each starts
# from the seeds (written fresh from the fixtures) and the committed corpus
# (fuzz/corpus/<harness>); what it finds stays in
# BUILD_DIR/fuzz-corpus/<harness> for the next run. A crashing input is
# saved under BUILD_DIR/fuzz-artifacts/ and its log shown. The end of the
# output tells how to keep what was found.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
committed=$(cd "$(dirname "$0")" && pwd)/corpus
jobs=${TARVEX_FUZZ_JOBS:-$(nproc)}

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

run_one() {
  local name=$1
  mkdir -p "$corpus/$name" "$seeds/$name" "$committed/$name"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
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

failed=0
printf '%-22s %6s %10s %8s %8s\n' harness seeds runs corpus result
for name in "${harnesses[@]}"; do
  log=$logs/$name.log
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo 1)
  nseeds=$(find "$seeds/$name" -type f | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corp=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  # Without sanitizer or invariant reports and with the run's final stats.
  if [ "$rc" = 0 ] && [ -n "$runs" ] && ! grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|\*\*\* invariant broken' "$log"; then
    result=ok
  else
    result=FAILED
    failed=1
  fi
  printf '%-22s %6s %10s %8s %8s\n' "$name" "$nseeds" "${runs:-?}" "${corp:-?}" "$result"
done
cat <<EOT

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

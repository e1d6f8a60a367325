#!/usr/bin/env bash
# tarvex-cli import of a folder of N pictures named by boot number, natively,
# on a fresh synthetic game: its peak resident memory and its time, against
# the same tools' own time (the same packer runs, at most one per core, the
# compressor and the archive tool, started by a plain script that waits for
# each) on another fresh game. A benchmark, not a test: it prints the
# figures and fails only when an import fails.
#   cli_import_bench.sh BUILD_DIR [BOOTS...]     (default: 400 2000)
# TARVEX_BENCH_CLI=PATH runs that tarvex-cli instead of the build's
# (another build's, to compare), with the build's tools.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
shift
COUNTS=("$@")
((${#COUNTS[@]})) || COUNTS=(400 2000)
CLI=${TARVEX_BENCH_CLI:-$BUILD/cli/tarvex-cli}
TOOLS="$BUILD/tools"
for f in "$CLI" "$TOOLS/gfxpak" "$TOOLS/fifafs" "$TOOLS/tarvex-make-demo"; do
  [ -x "$f" ] || { echo "import benchmark: $f is missing: build the native programs first" >&2; exit 1; }
done
WORK="$BUILD/bench-cli-import"
CORES=$(nproc)

now_ms() { date +%s%3N; }

# `fresh_game N`: a new game in $WORK/N/FIFA 10 and N pictures 1000.png on
# in $WORK/N/pictures, the samples in turn.
fresh_game() {
  local n=$1 k=0 b samples
  rm -rf "$WORK/$n"
  mkdir -p "$WORK/$n/pictures"
  "$TOOLS/tarvex-make-demo" "$WORK/$n/FIFA 10" >/dev/null
  samples=("$WORK/$n/FIFA 10"/QUOR/BOOT/samples/boot_*.png)
  for ((b = 1000; b < 1000 + n; b++)); do
    cp "${samples[k++ % ${#samples[@]}]}" "$WORK/$n/pictures/$b.png"
  done
}

# The tools alone, as the import starts them: one packer per boot on a copy
# of the template, at most one per core, then the compressor, then the
# archive tool on every package.
tools_alone() {
  local n=$1 game="$WORK/$1/FIFA 10" b
  local boot="$game/QUOR/BOOT"
  for ((b = 1000; b < 1000 + n; b++)); do
    cp "$WORK/$n/pictures/$b.png" "$boot/texture/$b.png"
    cp "$boot/temp.btm" "$boot/boots/t20__$b.fsh"
  done
  local packages=()
  for ((b = 1000; b < 1000 + n; b++)); do packages+=("t20__$b.fsh"); done
  local t0
  t0=$(now_ms)
  (
    cd "$boot/boots"
    seq 1000 $((1000 + n - 1)) | xargs -P "$CORES" -I{} "$TOOLS/gfxpak" -r t20__{}.fsh "$boot/texture/{}.png" clet >/dev/null
    "$TOOLS/fifafs" -compress '*.fsh' >/dev/null
    "$TOOLS/gfxpak" -p "$game/data/zdata_04.big" "${packages[@]}" >/dev/null
  )
  echo $(($(now_ms) - t0))
}

# "command" is the whole tarvex-cli import, the intake of the pictures
# with it; "import" the run's stages, from the confirmation to the end.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-6s %12s %12s %12s %12s %8s %8s\n' boots "peak memory" command import "tools alone" import/ command/
for n in "${COUNTS[@]}"; do
  fresh_game "$n"
  timed="$WORK/$n/time.txt"
  t0=$(now_ms)
  if ! /usr/bin/time -f '%M' -o "$timed" "$CLI" import "$WORK/$n/FIFA 10" --tools "$TOOLS" "$WORK/$n/pictures" \
    >"$WORK/$n/cli.txt" 2>&1; then
    echo "import benchmark: the import of $n boots failed" >&2
    tail -5 "$WORK/$n/cli.txt" >&2
    exit 1
  fi
  import_ms=$(($(now_ms) - t0))
  peak_kb=$(tail -1 "$timed")
  # The run's stages as its log times them, from its start to its end.
  stages_ms=$(awk '/stage [a-z ]+: [0-9]+ ms/ { s += $(NF-1) } END { print s + 0 }' \
    "$WORK/$n/FIFA 10/QUOR/BOOT/tarvex.log")
  cp "$WORK/$n/FIFA 10/QUOR/BOOT/tarvex.log" "$WORK/$n.log"
  fresh_game "$n"
  tools_ms=$(tools_alone "$n")
  printf '%-6s %9d MB %9d ms %9d ms %9d ms %8s %8s\n' "$n" $((peak_kb / 1024)) "$import_ms" "$stages_ms" "$tools_ms" \
    "$(ratio "$stages_ms" "$tools_ms")" "$(ratio "$import_ms" "$tools_ms")"
done

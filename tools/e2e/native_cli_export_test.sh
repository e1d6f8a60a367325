#!/usr/bin/env bash
# tarvex-cli export with the native tools: a synthetic game with imported
# boots and packages of 32-bit, DXT3 and DXT5 pixels besides the game's
# DXT1 ones, and entries that hold no texture. Every boot package's
# picture is written, each the texture as Pillow decodes it
# (check_export.py); the entries without one are named with their reasons
# (exit status 3). Pictures already in the folder are kept unless
# --replace is given. The folder imported into another game with
# tarvex-cli import gives the same boots back (PSNR at least 40 dB against
# the saved pictures, check_import.py).
#   native_cli_export_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
BUILD=$1
WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
GAME="$WORK/FIFA 10"
OTHER="$WORK/Other/FIFA 10"
CLI="$BUILD/cli/tarvex-cli"
TOOLS="$BUILD/tools"
rm -rf "$WORK"
mkdir -p "$WORK"
"$TOOLS/tarvex-make-demo" "$GAME"
SAMPLES="$GAME/QUOR/BOOT/samples"

fail() { echo "FAIL: $*"; exit 1; }
# Debian's python, the one python3-pil serves.
py() { /usr/bin/python3 "$@"; }

# Imported boots: one of the game's own and one new.
mkdir -p "$WORK/pack"
cp "$SAMPLES/boot_188.png" "$WORK/pack/175.png"
cp "$SAMPLES/boot_300.png" "$WORK/pack/300.png"
"$CLI" import "$GAME" --tools "$TOOLS" "$WORK/pack" >/dev/null
# Packages of other pixel formats and entries without a texture.
py "$HERE/check_export.py" add "$GAME" "$SAMPLES/boot_301.png"
"$CLI" qfat "$GAME/data" zdata_04.big >/dev/null
cp -r "$GAME/data" "$WORK/before"

status=0
"$CLI" export "$GAME" "$WORK/out" >"$WORK/export.txt" 2>"$WORK/export-err.txt" || status=$?
cat "$WORK/export-err.txt"
[ "$status" -eq 3 ] || fail "the export exited with $status, not 3"
diff -r "$WORK/before" "$GAME/data" >/dev/null || fail "the export changed the data folder"
diff <(printf '%s\n' "403: t20__403.fsh: not an FSH package (no SHPI header)" \
  "404: t20__404.fsh: no texture named \"clet\"") <(grep -E '^40[34]: ' "$WORK/export-err.txt") ||
  fail "the entries without a texture are not named with their reasons"
grep -qE '^405: t20__405.fsh: .+' "$WORK/export-err.txt" || fail "the package cut short is not named"
[ "$(wc -l <"$WORK/export-err.txt")" -eq 3 ] || fail "the export named other boots as not saved"
saved=$(grep -cE '^-?[0-9]+: -?[0-9]+\.png$' "$WORK/export.txt")
tail -n 1 "$WORK/export.txt" | grep -qxF "Saved $saved boot pictures to $WORK/out" || fail "the last line is not the outcome"
[ "$saved" -eq 58 ] || fail "$saved pictures saved, not the 54 of the game, 300 and 400 to 402"
py "$HERE/check_export.py" check "$GAME" "$WORK/out" 403 404 405

# Pictures already there: kept and named, unless --replace.
cp -r "$WORK/out" "$WORK/first"
cp "$SAMPLES/boot_175.png" "$WORK/out/176.png"
status=0
"$CLI" export "$GAME" "$WORK/out" 176 300 >"$WORK/again.txt" 2>"$WORK/again-err.txt" || status=$?
[ "$status" -eq 3 ] || fail "the export over pictures there exited with $status, not 3"
diff <(printf '%s\n' "176: 176.png is there already: kept" "300: 300.png is there already: kept") \
  "$WORK/again-err.txt" || fail "the pictures there are not named as kept"
cmp -s "$SAMPLES/boot_175.png" "$WORK/out/176.png" || fail "a picture there was overwritten"
"$CLI" export "$GAME" "$WORK/out" --replace 176 >/dev/null || fail "the export with --replace failed"
cmp -s "$WORK/first/176.png" "$WORK/out/176.png" || fail "--replace did not write the game's picture"

# The pack back into another game: the same boots.
"$TOOLS/tarvex-make-demo" "$OTHER"
cp -r "$OTHER/data" "$WORK/other-before"
"$CLI" import "$OTHER" --tools "$TOOLS" "$WORK/out" >"$WORK/import.txt" || fail "the import of the pack failed"
boots=$(cd "$WORK/out" && ls | sed 's/\.png$//' | sort -n)
py "$HERE/check_import.py" --min-psnr=40 "$OTHER" "$WORK/other-before" "$WORK/out" $boots >"$WORK/round-trip.txt" ||
  { cat "$WORK/round-trip.txt"; fail "the pack did not come back"; }
grep -F 'PSNR' "$WORK/round-trip.txt" | sort -t' ' -k8 -n | head -n 3
echo "tarvex-cli export: every check passed"

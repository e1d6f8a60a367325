#!/usr/bin/env bash
# tarvex-cli.exe import under Wine, with the drop-in's Windows tools, on a
# fresh synthetic game: a picture of the wrong size alone stops it before
# anything changes (exit status 1); then a folder of a boot pack (a PNG and
# a BMP named by boot number, a package made by the family's tools, and a
# file that is no picture, refused with its reason) and a BOOT=PICTURE pair
# are imported (exit status 3, as a file was refused) and checked by the
# independent reader of the archive and fifa.fat (check_import.py); then
# tarvex-cli.exe restore gives the game back (check_restore.py).
#   wine_cli_import_test.sh ROOT
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
[ -f "$ROOT/dist/win/QUOR/BOOT/tarvex-cli.exe" ] ||
  { echo "CLI IMPORT TEST FAILED: dist/win/QUOR/BOOT/tarvex-cli.exe is missing (build the Windows program first)" >&2; exit 1; }
WORK="$ROOT/build/e2e-cli-import"
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
rm -rf "$WORK"
mkdir -p "$WORK/pack" "$WORK/pictures"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
cp "$BOOT/samples/boot_175.png" "$WORK/pack/t20__175.png"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], "BMP")' \
  "$BOOT/samples/boot_300.png" "$WORK/pack/boot 300.bmp"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.new("RGB", (256, 200)).save(sys.argv[1])' "$WORK/190.png"
echo "a boot pack" >"$WORK/pack/readme.txt"
# A ready-made package, as another tool leaves it: the template with boot
# 301's picture, made by the native family tools of the host build.
HOST=$(sed -n 's/^TARVEX_HOST_BUILD:PATH=//p' "$ROOT/build/win/CMakeCache.txt" 2>/dev/null || true)
HOST=${HOST:-$ROOT/build/native}
mkdir -p "$WORK/made"
cp "$BOOT/temp.btm" "$WORK/made/t20__301.fsh"
(cd "$WORK/made" && "$HOST/tools/gfxpak" -r t20__301.fsh "$BOOT/samples/boot_301.png" clet >/dev/null &&
  "$HOST/tools/fifafs" -compress '*.fsh' >/dev/null)
cp "$WORK/made/t20__301.fsh" "$WORK/pack/"
for b in 175 300 188 301; do cp "$BOOT/samples/boot_$b.png" "$WORK/pictures/$b.png"; done

source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
join_or_start_session "$ROOT/build/win"

fail() { echo "CLI IMPORT TEST FAILED: $*" >&2; exit 1; }
win() { winepath -w "$1" 2>/dev/null; }
cli() { (cd "$BOOT" && wine tarvex-cli.exe "$@" </dev/null); }

status=0
cli import "$(win "$GAME")" 190="$(win "$WORK/190.png")" >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "a picture of 256 x 200 pixels alone exited with $status, not 1"
grep -qF "190.png: The dimension must be 256x256" "$WORK/err.txt" || { cat "$WORK/err.txt"; fail "the refusal did not say why"; }
diff -r "$WORK/before" "$GAME/data" >/dev/null || fail "the refused import changed the data folder"

status=0
cli import "$(win "$GAME")" "$(win "$WORK/pack")" 188="$(win "$BOOT/samples/boot_188.png")" >"$WORK/import-raw.txt" \
  2>"$WORK/import-err.txt" || status=$?
tr -d '\r' <"$WORK/import-raw.txt" >"$WORK/import.txt"
cat "$WORK/import.txt" "$WORK/import-err.txt"
[ "$status" -eq 3 ] || fail "the import with readme.txt refused exited with $status, not 3"
tr -d '\r' <"$WORK/import-err.txt" | grep -qxF "$(win "$WORK/pack")\\readme.txt: neither a PNG or BMP picture nor an FSH package" ||
  fail "readme.txt was not named with its reason"
diff <(printf '%s\n' "188: $(win "$BOOT/samples/boot_188.png")" \
  "300: $(win "$WORK/pack")\\boot 300.bmp" "175: $(win "$WORK/pack")\\t20__175.png" \
  "301: $(win "$WORK/pack")\\t20__301.fsh" "Making boots..." "Importing boots..." "Rebuilding fifa.fat" \
  "Boot Imported") "$WORK/import.txt" || fail "the import printed other lines"
# The package's texture went through the encoder twice: a bound below the
# samples' own.
/usr/bin/python3 "$HERE/check_import.py" --min-psnr=45 "$GAME" "$WORK/before" "$WORK/pictures" 175 300 188 301

cli restore "$(win "$GAME")" | tr -d '\r' >"$WORK/restore.txt"
cat "$WORK/restore.txt"
tail -n 1 "$WORK/restore.txt" | grep -qx "Boots Restored" || fail "the restore did not end in Boots Restored"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before"
echo "tarvex-cli.exe import under Wine: passed"

#!/usr/bin/env bash
# tarvex-cli import with the native tools on a fresh synthetic game: files
# of which nothing can be imported stop it before anything changes (exit
# status 1); then a folder of a boot pack in which the window would refuse
# some files (no boot in the name, a boot given twice, the wrong size, a
# JPEG named .png, a package that is none; Thumbs.db passed over without a
# word) and a BOOT=PICTURE pair whose name gives no boot: every refusal is named with the window's
# reason in one run, the good ones are imported (exit status 3), each
# checked by the independent reader of the archive and fifa.fat; then what
# waits in texture\ (the command with no pictures, exit status 0); then
# tarvex-cli restore gives the game back, checked likewise, also after the
# kept ranges were deleted by hand.
#   native_cli_import_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
BUILD=$1
WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
CLI="$BUILD/cli/tarvex-cli"
TOOLS="$BUILD/tools"
rm -rf "$WORK"
"$BUILD/tools/tarvex-make-demo" "$GAME"
cp -r "$GAME/data" "$WORK/before"

fail() { echo "FAIL: $*"; exit 1; }
# Debian's python, the one python3-pil serves.
py() { /usr/bin/python3 "$@"; }

mkdir -p "$WORK/pack/old" "$WORK/pictures" "$WORK/odd" "$WORK/empty"
cp "$BOOT/samples/boot_175.png" "$WORK/pack/175.png"
cp "$BOOT/samples/boot_188.png" "$WORK/pack/t20__175.png"  # boot 175 again: after 175.png by name
py -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], "BMP")' \
  "$BOOT/samples/boot_300.png" "$WORK/pack/boot 300.bmp"
cp "$BOOT/samples/boot_175.png" "$WORK/pack/notes.png"
cp "$BOOT/samples/boot_175.png" "$WORK/pack/175 (1).png"
py -c 'import sys; from PIL import Image; Image.new("RGB", (128, 256)).save(sys.argv[1])' "$WORK/pack/190.png"
py -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], "JPEG")' \
  "$BOOT/samples/boot_175.png" "$WORK/pack/191.png"
echo "not a package" >"$WORK/pack/t20__302.fsh"
printf 'thumbnails' >"$WORK/pack/Thumbs.db"
cp "$BOOT/samples/boot_175.png" "$WORK/pack/old/176.png"
cp "$BOOT/samples/boot_175.png" "$WORK/pictures/175.png"
cp "$BOOT/samples/boot_300.png" "$WORK/pictures/300.png"
cp "$BOOT/samples/boot_188.png" "$WORK/pictures/188.png"
cp "$BOOT/samples/boot_188.png" "$WORK/odd/red.png"
cp "$BOOT/samples/boot_175.png" "$WORK/odd/logo.png"
# A ready-made package, as another tool leaves it: the template with boot
# 301's picture put in and compressed by the native family tools.
mkdir -p "$WORK/made"
cp "$BOOT/temp.btm" "$WORK/made/t20__301.fsh"
(cd "$WORK/made" && "$TOOLS/gfxpak" -r t20__301.fsh "$BOOT/samples/boot_301.png" clet >/dev/null &&
  "$TOOLS/fifafs" -compress '*.fsh' >/dev/null)
cp "$WORK/made/t20__301.fsh" "$WORK/pack/"
cp "$BOOT/samples/boot_301.png" "$WORK/pictures/301.png"

# Nothing that can be imported: each file's reason and the outcome on the
# error output, exit status 1, the game and the textures as they were.
refused() {
  local told=$1
  shift
  local status=0
  "$CLI" import "$GAME" --tools "$TOOLS" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
  [ "$status" -eq 1 ] || { cat "$WORK/err.txt"; fail "import $* exited with $status, not 1"; }
  grep -qxF "$told" "$WORK/err.txt" || { cat "$WORK/err.txt"; fail "import $* did not say: $told"; }
  diff -r "$WORK/before" "$GAME/data" >/dev/null || fail "import $* changed the data folder"
  [ -z "$(ls "$BOOT/texture")" ] || fail "import $* stored a texture"
}
refused "$WORK/odd/logo.png: its name gives no boot number" "$WORK/odd/logo.png" "$WORK/odd/gone.png"
refused "$WORK/odd/gone.png: not found" "$WORK/odd/logo.png" "$WORK/odd/gone.png"
refused "$WORK/pack/190.png: The dimension must be 256x256" 188="$WORK/pack/190.png"
refused "tarvex-cli: There was no file to take." "$WORK/empty"

# The window's intake: the good files imported, every other one named with
# its reason, in one run.
status=0
"$CLI" import "$GAME" --tools "$TOOLS" "$WORK/pack" 188="$WORK/odd/red.png" >"$WORK/import.txt" \
  2>"$WORK/import-err.txt" || status=$?
cat "$WORK/import.txt" "$WORK/import-err.txt"
[ "$status" -eq 3 ] || fail "the import with refused files exited with $status, not 3"
diff <(printf '%s\n' "188: $WORK/odd/red.png" "175: $WORK/pack/175.png" "300: $WORK/pack/boot 300.bmp" \
  "301: $WORK/pack/t20__301.fsh" "Making boots..." "Importing boots..." "Rebuilding fifa.fat" "Boot Imported") \
  "$WORK/import.txt" || fail "import printed other lines"
diff <(printf '%s\n' "$WORK/pack/old: a folder inside the dropped one, whose files are not taken" \
  "$WORK/pack/175 (1).png: its name gives no boot number" \
  "$WORK/pack/190.png: The dimension must be 256x256" \
  "$WORK/pack/191.png: not a PNG or BMP picture, whatever its name says" \
  "$WORK/pack/notes.png: its name gives no boot number" \
  "$WORK/pack/t20__175.png: boot 175 is taken from 175.png" \
  "$WORK/pack/t20__302.fsh: not a boot texture package (not an FSH package (no SHPI header))" \
  "tarvex-cli: the files above were not taken; the others are imported" | sort) \
  <(sort "$WORK/import-err.txt") || fail "the refusals are not the window's"
for boot in 176 190 191 302; do
  [ ! -e "$BOOT/texture/$boot.png" ] || fail "boot $boot was given a texture"
done
tr -d '\r' <"$BOOT/tarvex.log" | grep -q ' import 188 175 300 301, Tarvex ' || fail "the log has no run of the import"
# The package's texture went through the encoder twice: a bound below the
# samples' own.
py "$HERE/check_import.py" --min-psnr=45 "$GAME" "$WORK/before" "$WORK/pictures" 175 300 188 301

# No pictures named: the boots whose textures wait in texture\, in number
# order; the game folder named relative to the current one.
cp -r "$GAME/data" "$WORK/before-waiting"
(cd "$WORK" && "$CLI" import "FIFA 10" --tools "$TOOLS") >"$WORK/import-waiting.txt"
diff <(printf '%s\n' "Making boots..." "Importing boots..." "Rebuilding fifa.fat" "Boot Imported") \
  "$WORK/import-waiting.txt" || fail "the import of texture\\ printed other lines"
tr -d '\r' <"$BOOT/tarvex.log" | grep -q ' import 175 188 300 301, Tarvex ' || fail "the log has no run of the import of texture\\"
py "$HERE/check_import.py" --min-psnr=45 "$GAME" "$WORK/before-waiting" "$WORK/pictures" 175 300 188 301

"$CLI" restore "$GAME" >"$WORK/restore.txt"
cat "$WORK/restore.txt"
tail -n 1 "$WORK/restore.txt" | grep -qx "Boots Restored" || fail "the restore did not end in Boots Restored"
py "$HERE/check_restore.py" "$GAME" "$WORK/before"
# Every boot back: the packages made for the game and the emptied folders
# of originals\ are gone.
[ -z "$(find "$BOOT/boots" -name '*.fsh')" ] || fail "the restore of all left packages in boots: $(ls "$BOOT/boots")"
for folder in zdata_04.big zdata_04.big.ranges; do
  [ ! -e "$BOOT/originals/$folder" ] || fail "the restore of all left originals/$folder: $(ls -A "$BOOT/originals/$folder")"
done

# The first import's kept ranges deleted by hand: the restore of all says
# so, puts every boot back one by one, and leaves nothing kept behind.
"$CLI" import "$GAME" --tools "$TOOLS" "$WORK/pictures/175.png" "$WORK/pictures/300.png" >/dev/null
[ -e "$BOOT/originals/zdata_04.big.ranges/000001.ranges" ] || fail "the import kept no ranges as 000001.ranges"
rm "$BOOT"/originals/zdata_04.big.ranges/*.ranges
"$CLI" restore "$GAME" >"$WORK/restore-no-ranges.txt"
cat "$WORK/restore-no-ranges.txt"
diff <(printf '%s\n' "175: the game's own t20__175.fsh put back" "300: t20__300.fsh removed (Tarvex had added it)" \
  "the ranges of zdata_04.big that Tarvex kept cannot all go back (000001.ranges, the first import's kept ranges, is missing, and no other kept ranges file is left), so the game's own boots were put back one by one and the archive is not byte for byte as it was" \
  "Boots Restored") "$WORK/restore-no-ranges.txt" || fail "the restore without kept ranges printed other lines"
py "$HERE/check_restore.py" "$GAME" "$WORK/before"
for kept in fifa.fat first_import.sha256; do
  [ ! -e "$BOOT/originals/$kept" ] || fail "originals/$kept stayed after every boot was put back one by one"
done
echo "tarvex-cli import: every check passed"

#!/usr/bin/env bash
# tarvex-cli import with the native tools on a fresh synthetic game: a
# picture that does not fit and one whose name gives no boot stop it before
# anything changes, and so does a package that is no boot texture package;
# then a folder of a boot pack (a PNG and a BMP named by boot number, a
# package made by the family's tools, a text file beside them) and a
# BOOT=PICTURE pair are
# imported, then again what waits in texture\ (the command with no
# pictures), each checked by the independent reader of the archive and
# fifa.fat; then tarvex-cli restore gives the game back, checked likewise.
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

mkdir -p "$WORK/pack" "$WORK/pictures" "$WORK/odd"
cp "$BOOT/samples/boot_175.png" "$WORK/pack/t20__175.png"
py -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], "BMP")' \
  "$BOOT/samples/boot_300.png" "$WORK/pack/boot 300.bmp"
echo "a boot pack" >"$WORK/pack/readme.txt"
cp "$BOOT/samples/boot_175.png" "$WORK/pictures/175.png"
cp "$BOOT/samples/boot_300.png" "$WORK/pictures/300.png"
cp "$BOOT/samples/boot_188.png" "$WORK/pictures/188.png"
py -c 'import sys; from PIL import Image; Image.new("RGB", (128, 256)).save(sys.argv[1])' "$WORK/odd/190.png"
cp "$BOOT/samples/boot_175.png" "$WORK/odd/logo.png"
echo "not a package" >"$WORK/odd/t20__302.fsh"
# A ready-made package, as another tool leaves it: the template with boot
# 301's picture put in and compressed by the native family tools.
mkdir -p "$WORK/made"
cp "$BOOT/temp.btm" "$WORK/made/t20__301.fsh"
(cd "$WORK/made" && "$TOOLS/gfxpak" -r t20__301.fsh "$BOOT/samples/boot_301.png" clet >/dev/null &&
  "$TOOLS/fifafs" -compress '*.fsh' >/dev/null)
cp "$WORK/made/t20__301.fsh" "$WORK/pack/"
cp "$BOOT/samples/boot_301.png" "$WORK/pictures/301.png"

# Refused before anything is written: the reason on the error output, exit
# status 1, the game and the textures as they were.
refused() {
  local told=$1
  shift
  if "$CLI" import "$GAME" --tools "$TOOLS" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt"; then
    fail "import $* did not fail"
  fi
  grep -qF "$told" "$WORK/err.txt" || { cat "$WORK/err.txt"; fail "import $* did not say: $told"; }
  diff -r "$WORK/before" "$GAME/data" >/dev/null || fail "import $* changed the data folder"
  [ -z "$(ls "$BOOT/texture")" ] || fail "import $* stored a texture"
}
refused "The dimension must be 256x256" "$WORK/pack" "$WORK/odd/190.png"
refused "logo.png: its name gives no boot number" "$WORK/odd/logo.png"
refused "t20__302.fsh: not a boot texture package" "$WORK/odd/t20__302.fsh"
refused "boot 175 is given twice" "$WORK/pack" 175="$WORK/pictures/175.png"

"$CLI" import "$GAME" --tools "$TOOLS" "$WORK/pack" 188="$BOOT/samples/boot_188.png" >"$WORK/import.txt"
cat "$WORK/import.txt"
diff <(printf '%s\n' "$WORK/pack/readme.txt: skipped, neither a PNG or BMP picture nor an FSH package" \
  "300: $WORK/pack/boot 300.bmp" "175: $WORK/pack/t20__175.png" "301: $WORK/pack/t20__301.fsh" \
  "188: $BOOT/samples/boot_188.png" "Making boots..." "Importing boots..." "Rebuilding fifa.fat" "Boot Imported") \
  "$WORK/import.txt" || fail "import printed other lines"
tr -d '\r' <"$BOOT/tarvex.log" | grep -q ' import 300 175 301 188, Tarvex ' || fail "the log has no run of the import"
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
echo "tarvex-cli import: every check passed"

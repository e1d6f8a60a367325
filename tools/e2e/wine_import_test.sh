#!/usr/bin/env bash
# End-to-end test under Xvfb and Wine: on a fresh synthetic game with
# textures for boot 175 (its package is in zdata_04.big) and boot 300 (a new
# number), tarvex.exe imports both; then the archive and fifa.fat are
# checked against an independent derivation (check_import.py), the
# stored textures decoded by Pillow. Before the import, boot 175's slot is
# given, in the open dialog, a JPEG saved under a .png name (refused, as
# the packer would refuse it), a read-only picture, and then its own
# picture again, which must replace the read-only one's copy.
#   wine_import_test.sh ROOT
# TARVEX_E2E_WORK, TARVEX_E2E_GAME and TARVEX_E2E_PICKS name the work
# folder, the game's folder in it and the folder of the picked pictures in
# it (by default build/e2e, "FIFA 10" and picks), TARVEX_E2E_PICK_NAMES the
# three pictures (the JPEG, the read-only one, boot 175's own; by default
# "photo.png readonly.png again.png"); with TARVEX_E2E_IMPORT_ONLY set, the
# runs with tools that do nothing are left out.
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
if [ ! -f "$ROOT/dist/win/QUOR/BOOT/tarvex.exe" ] || [ ! -f "$PROBE" ]; then
  echo "END-TO-END TEST FAILED: the Windows build (dist/win/QUOR/BOOT/tarvex.exe, $PROBE) is missing" >&2
  exit 1
fi
WORK=${TARVEX_E2E_WORK:-$ROOT/build/e2e}
GAME="$WORK/${TARVEX_E2E_GAME:-FIFA 10}"
rm -rf "$WORK"
mkdir -p "$WORK/pictures"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
for b in 175 300; do
  cp "$GAME/QUOR/BOOT/samples/boot_$b.png" "$WORK/pictures/$b.png"
  cp "$WORK/pictures/$b.png" "$GAME/QUOR/BOOT/texture/$b.png"
done

# The pictures picked for slot 18 (boot 175): a JPEG named .png (Pillow
# writes it), a picture of 256 x 255 pixels and a file that is not there,
# each refused with its own message, a read-only picture of another boot,
# and boot 175's own.
PICKS="$WORK/${TARVEX_E2E_PICKS:-picks}"
read -r PHOTO READONLY AGAIN <<<"${TARVEX_E2E_PICK_NAMES:-photo.png readonly.png again.png}"
mkdir -p "$PICKS"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], "JPEG")' \
  "$WORK/pictures/175.png" "$PICKS/$PHOTO"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).crop((0, 0, 256, 255)).save(sys.argv[2])' \
  "$WORK/pictures/175.png" "$PICKS/short.png"
cp "$GAME/QUOR/BOOT/samples/boot_301.png" "$PICKS/$READONLY"
chmod a-w "$PICKS/$READONLY"
cp "$WORK/pictures/175.png" "$PICKS/$AGAIN"
# Tab-separated: the folder may hold blanks.
printf '%s\t%s\t%s\t%s\n' \
  18 175 "$PICKS/$PHOTO" "$PHOTO is not a PNG or BMP picture, whatever its name says." \
  18 175 "$PICKS/short.png" "The dimension must be 256x256" \
  18 175 "$PICKS/none.png" "none.png. Choose a picture that is there." \
  18 175 "$PICKS/$READONLY" "" 18 175 "$PICKS/$AGAIN" "" >"$WORK/picks.list"

source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
join_or_start_session "$ROOT/build/win"

TARVEX_PICKS="$WORK/picks.list" "$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/shot"
# Debian's python, the one python3-pil serves.
/usr/bin/python3 "$HERE/check_import.py" "$GAME" "$WORK/before" "$WORK/pictures" 175 300

if [ -n "${TARVEX_E2E_IMPORT_ONLY:-}" ]; then
  echo "end-to-end test passed (the import only)"
  exit 0
fi

# A tool that does nothing ends like one that worked: the import must see
# what it left, stop with "Import failed" and leave the game's files as they
# were. Once with a packer that does nothing, once with an archive tool.
DO_NOTHING="$ROOT/build/win/tools/tarvex_do_nothing.exe"
[ -f "$DO_NOTHING" ] || { echo "END-TO-END TEST FAILED: $DO_NOTHING is missing" >&2; exit 1; }
failing_run() {  # name, tool to replace (below the game root), failure text
  local game="$WORK/$1/FIFA 10"
  mkdir -p "$WORK/$1"
  "$HERE/make_game.sh" "$ROOT" "$game"
  for b in 175 300; do cp "$WORK/pictures/$b.png" "$game/QUOR/BOOT/texture/$b.png"; done
  cp "$DO_NOTHING" "$game/$2"
  cp -r "$game/data" "$WORK/$1/before"
  "$HERE/scripted_import.sh" "$game" "$PROBE" "$WORK/$1/shot" "$3"
  diff -r "$WORK/$1/before" "$game/data" >/dev/null ||
    { echo "END-TO-END TEST FAILED: $1: the game's data folder changed" >&2; exit 1; }
  echo "$1: Import failed, the game's files untouched"
}
failing_run packer-does-nothing "QUOR/BOOT/gfxpak.exe" 'packer gfxpak.exe did not put the texture into the package of boot 175 .*, 300 '
failing_run archive-tool-does-nothing "QUOR/gfxpak.exe" 'archive tool gfxpak.exe did not store the package of boot 175 .*, 300 .*fifa.fat is unchanged'
echo "end-to-end test passed"

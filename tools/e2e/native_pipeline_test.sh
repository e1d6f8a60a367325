#!/usr/bin/env bash
# The import's external steps with the native tools, on a fresh synthetic
# game: stamped packages from the template, gfxpak -r for each boot (one
# the archive holds, one new), fifafs -compress, gfxpak -p, the quick build,
# then the independent check of archive and index.
#   native_pipeline_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
BUILD=$1
WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
rm -rf "$WORK"
"$BUILD/tools/tarvex-make-demo" "$GAME"
cp -r "$GAME/data" "$WORK/before"
mkdir -p "$WORK/pictures"
cp "$BOOT/samples/boot_175.png" "$WORK/pictures/175.png"
cp "$BOOT/samples/boot_300.png" "$WORK/pictures/300.png"
/usr/bin/python3 "$HERE/stamp_packages.py" "$BOOT" 175 300
cd "$BOOT/boots"
"$BUILD/tools/gfxpak" -r t20__175.fsh "$WORK/pictures/175.png" clet
"$BUILD/tools/gfxpak" -r t20__300.fsh "$WORK/pictures/300.png" clet
# A picture of the wrong size is refused and leaves the package alone; the
# reason goes to the import's log beside the boots folder, where the import
# reads it.
cp t20__300.fsh "$WORK/t20__300.copy"
printf '== 2026-12-15 18:00:00Z import 175 300\r\n' >"$BOOT/tarvex.log"
if "$BUILD/tools/gfxpak" -r t20__300.fsh "$GAME/QUOR/_adv/300\`20\`plain.jpg" clet 2>/dev/null; then
  echo "FAIL: gfxpak accepted a JPEG"; exit 1
fi
cmp t20__300.fsh "$WORK/t20__300.copy"
grep -q '^gfxpak: .*300`20`plain.jpg' "$BOOT/tarvex.log" || { echo "FAIL: no reason in the log"; cat "$BOOT/tarvex.log"; exit 1; }
rm "$BOOT/tarvex.log"
"$BUILD/tools/fifafs" -compress '*.fsh'
"$BUILD/tools/gfxpak" -p "$GAME/data/zdata_04.big" t20__175.fsh t20__300.fsh
"$BUILD/cli/tarvex-cli" qfat "$GAME/data" zdata_04.big
# Debian's python, the one python3-pil serves.
/usr/bin/python3 "$HERE/check_import.py" "$GAME" "$WORK/before" "$WORK/pictures" 175 300

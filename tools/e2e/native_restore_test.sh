#!/usr/bin/env bash
# Imports with the native tools and puts the game back with tarvex-cli
# restore, on a fresh synthetic game: boots 175 (the archive holds it) and
# 300 (new) imported, 175 again with another picture, then an import of 300
# stopped after the archive step; restore 175 (which repairs fifa.fat
# first), then restore all with fifa.fat deleted (the kept copy comes back),
# a restore with nothing kept; imported again, one boot restored with
# fifa.fat deleted. After each restore check_restore.py reads the archive
# and fifa.fat itself.
#   native_restore_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
BUILD=$1
WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
CLI="$BUILD/cli/tarvex-cli"
rm -rf "$WORK"
"$BUILD/tools/tarvex-make-demo" "$GAME"
cp -r "$GAME/data" "$WORK/before"

fail() { echo "FAIL: $*"; exit 1; }

# What an import does, step by step: boot=picture pairs.
store() {
  local boots=() packages=() pair
  for pair in "$@"; do boots+=("${pair%%=*}"); packages+=("t20__${pair%%=*}.fsh"); done
  /usr/bin/python3 "$HERE/stamp_packages.py" "$BOOT" "${boots[@]}"
  (cd "$BOOT/boots" && for pair in "$@"; do
     "$BUILD/tools/gfxpak" -r "t20__${pair%%=*}.fsh" "$BOOT/samples/${pair#*=}" clet
   done && "$BUILD/tools/fifafs" -compress '*.fsh' >/dev/null)
  "$CLI" keep "$GAME" "${boots[@]}"
  (cd "$BOOT/boots" && "$BUILD/tools/gfxpak" -p "$GAME/data/zdata_04.big" "${packages[@]}" >/dev/null)
}
import_boots() {
  store "$@"
  "$CLI" qfat "$GAME/data" zdata_04.big >/dev/null
  rm -f "$BOOT"/boots/*.fsh
}

import_boots 175=boot_175.png 300=boot_300.png
import_boots 175=boot_300.png
# An import of boot 300 whose program stopped after the archive step: the
# record of the import under way stays, fifa.fat describes the old table.
printf 'operation import\r\nsize 0\r\nmodified 0\r\nboots 300\r\n' >"$BOOT/import_under_way.txt"
store 300=boot_175.png
cp "$BOOT/samples/boot_175.png" "$BOOT/texture/175.png"
cp "$BOOT/samples/boot_300.png" "$BOOT/texture/300.png"

"$CLI" restore "$GAME" 175 >"$WORK/restore-175.txt"
cat "$WORK/restore-175.txt"
diff <(printf '%s\n' \
  "The last import did not finish. fifa.fat was rebuilt for zdata_04.big; the game is consistent again." \
  "175: the game's own t20__175.fsh put back" "Boots Restored") "$WORK/restore-175.txt" \
  || fail "restore 175 printed other lines"
[ ! -e "$BOOT/texture/175.png" ] || fail "the picked texture of 175 is still there"
[ -e "$BOOT/texture/300.png" ] || fail "the picked texture of 300 went with 175's"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" 300

# fifa.fat deleted: the restore of all puts the kept copy back first.
rm "$GAME/data/fifa.fat"
"$CLI" restore "$GAME" >"$WORK/restore-all.txt"
cat "$WORK/restore-all.txt"
# The imports above stored by hand: the archive cannot be rolled back to
# the byte, and the restore says so. Paths are printed in the system's own
# writing: "originals/" here.
diff <(printf '%s\n' \
  'fifa.fat was missing: the copy kept in originals/ before the first import is back, brought up to date with zdata_04.big.' \
  "300: t20__300.fsh removed (Tarvex had added it)" \
  "zdata_04.big was changed since the first import by something other than Tarvex, so the game's own boots were put back one by one and the archive is not byte for byte as it was" \
  "Boots Restored") "$WORK/restore-all.txt" \
  || fail "restore all printed other lines"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before"
[ -z "$(ls -A "$BOOT/originals/zdata_04.big")" ] || fail "restored originals are still kept"
[ ! -e "$BOOT/originals/zdata_04.big.added.txt" ] || fail "the added list still names entries"
# Every boot is back one by one: the first import's fifa.fat describes an
# archive that is no longer there, and goes, so the next import is a first
# one again.
[ ! -e "$BOOT/originals/fifa.fat" ] || fail "the kept fifa.fat stayed after every boot was put back one by one"
grep -q '^== .* restore all' "$BOOT/tarvex.log" || fail "the log holds no restore"

# Nothing is left to put back: said plainly, and no failure.
"$CLI" restore "$GAME" >"$WORK/nothing.txt" || fail "a restore with nothing kept failed"
grep -qxF "Nothing to put back: no original of the game's boots is kept and Tarvex added none to zdata_04.big. Nothing was changed." \
  "$WORK/nothing.txt" || fail "no plain message: $(cat "$WORK/nothing.txt")"

# Imported again, and an import of 187 stopped while the packer wrote its
# package, leaving the temporary copy; then fifa.fat deleted: restoring one
# boot brings the kept copy up to date with the archive that still holds
# the others, and the temporary copy goes.
import_boots 175=boot_300.png 300=boot_175.png
touch "$BOOT/boots/t20__187.fsh.tmp~"
rm "$GAME/data/fifa.fat"
"$CLI" restore "$GAME" 175 >"$WORK/restore-missing-175.txt"
cat "$WORK/restore-missing-175.txt"
diff <(printf '%s\n' \
  'fifa.fat was missing: the copy kept in originals/ before the first import is back, brought up to date with zdata_04.big.' \
  "175: the game's own t20__175.fsh put back" "Boots Restored") "$WORK/restore-missing-175.txt" \
  || fail "restore 175 without fifa.fat printed other lines"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" 300
[ ! -e "$BOOT/boots/t20__187.fsh.tmp~" ] || fail "the temporary copy a stopped packer left is still there"
"$CLI" restore "$GAME" >/dev/null
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before"
echo "restore test: passed"

#!/usr/bin/env bash
# A game installed deep, under Wine: the game root (as Windows names it,
# without its last backslash) is LENGTH characters long (238 unless given),
# so that the packages in its boots folder are past MAX_PATH and the file
# calls take them in the "\\?\" form. tarvex-cli.exe imports boot 175 there
# with the drop-in's Windows tools (exit status 0), check_import.py finds it
# in the archive and fifa.fat, and the restore gives the game back.
#   wine_deep_folder_test.sh ROOT [LENGTH]
# 238 is as deep as Wine goes: its CreateProcessW makes the program's long
# path in a MAX_PATH buffer and starts from whatever the buffer held when
# the long path does not fit, so past 238 (QUOR\BOOT\gfxpak.exe then has
# 260 characters) every start but the first may fail, with "File not found";
# the import then says "Windows did not start gfxpak.exe: File not found".
# Windows starts the tools by their short names at any depth.
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "DEEP FOLDER TEST FAILED: $*" >&2; exit 1; }
[ -f "$ROOT/dist/win/QUOR/BOOT/tarvex-cli.exe" ] ||
  fail "dist/win/QUOR/BOOT/tarvex-cli.exe is missing (build the Windows program first)"
WORK="$ROOT/build/e2e-deep"
rm -rf "$WORK"
mkdir -p "$WORK/pictures"

source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
join_or_start_session "$ROOT/build/win"
win() { winepath -w "$1" 2>/dev/null; }

# One folder whose name makes the root "<work>\<folder>\FIFA 10" 250 long.
LENGTH=${2:-238}
BASE=$(win "$WORK")
PAD=$((LENGTH - ${#BASE} - 9))
((PAD >= 1 && PAD <= 255)) || fail "cannot lay out a root of $LENGTH characters below $BASE"
DEEP="$WORK/$(head -c "$PAD" /dev/zero | tr '\0' 'd')"
GAME="$DEEP/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
WINGAME=$(win "$GAME")
[ "${#WINGAME}" -eq "$LENGTH" ] || fail "the game root $WINGAME is ${#WINGAME} characters long, not $LENGTH"
"$HERE/make_game.sh" "$ROOT" "$GAME"
cp -r "$GAME/data" "$WORK/before"
cp "$BOOT/samples/boot_175.png" "$WORK/pictures/175.png"

status=0
(cd "$WORK" && wine "$BOOT/tarvex-cli.exe" import "$WINGAME" 175="$(win "$WORK/pictures/175.png")" </dev/null) \
  >"$WORK/import.txt" 2>&1 || status=$?
tr -d '\r' <"$WORK/import.txt"
[ "$status" -eq 0 ] || fail "the import at a root of $LENGTH characters exited with $status"
/usr/bin/python3 "$HERE/check_import.py" --min-psnr=45 "$GAME" "$WORK/before" "$WORK/pictures" 175

(cd "$WORK" && wine "$BOOT/tarvex-cli.exe" restore "$WINGAME" </dev/null) >"$WORK/restore.txt" 2>&1 ||
  fail "the restore failed: $(tr -d '\r' <"$WORK/restore.txt")"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before"
echo "a game root of $LENGTH characters: imported and restored"

#!/usr/bin/env bash
# The release as a player gets it, under Xvfb and Wine:
#   1. dist/release/Tarvex-<version>-win64.zip matches SHA256SUMS and passes
#      tools/release/check_release.py (sorted entries with the commit's
#      time, stripped programs without link time, no build path);
#   2. a synthetic game without Tarvex gets the zip's QUOR folder copied in,
#      as README.txt tells players; tarvex-cli.exe --version names the
#      project's version and the commit checked out;
#   3. from there tarvex.exe takes a picture for boot 175 in the open dialog
#      and imports it, and the log's run names the same version and commit;
#   4. the zip's QUOR is copied over the installed one again (a newer
#      release over an older one): the picture, the kept originals, the log
#      and the player list the player made stay;
#   5. tarvex-cli.exe restore puts boot 175 back, and check_restore.py finds
#      the game as it was before the import.
#   wine_release_test.sh ROOT
# Under ./run the display and the Wine session are the run's; alone, the
# script starts its own.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$ROOT/build/win/app/win/tarvex_probe.exe"
fail() { echo "RELEASE TEST FAILED: $*" >&2; exit 1; }
[ -f "$PROBE" ] || fail "$PROBE is missing (build the Windows program first)"
RELEASE=$ROOT/dist/release
mapfile -t zips < <(find "$RELEASE" -maxdepth 1 -name 'Tarvex-*-win64.zip' 2>/dev/null)
((${#zips[@]} == 1)) || fail "not one release zip in $RELEASE (./run package makes it)"
ZIP=${zips[0]}
VERSION=$(basename "$ZIP" -win64.zip)
VERSION=${VERSION#Tarvex-}
COMMIT=$(git -C "$ROOT" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}

# ---- 1: the zip itself
(cd "$RELEASE" && sha256sum --quiet -c SHA256SUMS) || fail "the zips do not match SHA256SUMS"
WINROOT="Z:${ROOT//\//\\}"
/usr/bin/python3 "$ROOT/tools/release/check_release.py" "$ZIP" "$EPOCH" "$ROOT" "$WINROOT" ||
  fail "$ZIP is not as it should be"

# ---- 2: a game without Tarvex, then the zip's QUOR copied into it
WORK="$ROOT/build/e2e-release"
GAME="$WORK/FIFA 10"
BOOT="$GAME/QUOR/BOOT"
rm -rf "$WORK"
mkdir -p "$WORK/unzipped" "$WORK/pictures"
HOST=${TARVEX_HOST_BUILD:-$(sed -n 's/^TARVEX_HOST_BUILD:PATH=//p' "$ROOT/build/win/CMakeCache.txt" 2>/dev/null || true)}
HOST=${HOST:-$ROOT/build/native}
"$HOST/tools/tarvex-make-demo" "$GAME"
cp "$BOOT/samples/boot_175.png" "$WORK/pictures/175.png"
rm -rf "$GAME/QUOR"
cp -r "$GAME/data" "$WORK/before"
(cd "$WORK/unzipped" && unzip -q "$ZIP")
cp -r "$WORK/unzipped/QUOR" "$GAME/"
[ -f "$BOOT/tarvex.exe" ] || fail "the zip's QUOR folder did not put tarvex.exe into QUOR\\BOOT"

source "$ROOT/tools/testing/wine_session.sh"
trap end_session EXIT
join_or_start_session "$ROOT/build/win"

said=$(cd "$BOOT" && wine tarvex-cli.exe --version 2>/dev/null </dev/null | tr -d '\r')
[ "$said" = "tarvex-cli $VERSION (commit $COMMIT)" ] ||
  fail "tarvex-cli.exe --version said \"$said\", not version $VERSION of commit $COMMIT"

# ---- 3: a picture for boot 175 (slot 18 of the first page), then IMPORT
printf '%s\t%s\t%s\n' 18 175 "$WORK/pictures/175.png" >"$WORK/picks"
TARVEX_PICKS="$WORK/picks" "$HERE/scripted_import.sh" "$GAME" "$PROBE" "$WORK/shot"
grep -q "^== .* import 175, Tarvex $VERSION (commit $COMMIT)"$'\r'"\$" "$BOOT/tarvex.log" ||
  fail "the log's import does not name Tarvex $VERSION (commit $COMMIT): $(head -1 "$BOOT/tarvex.log")"
[ -f "$BOOT/originals/zdata_04.big/t20__175.fsh" ] || fail "the import kept no original of boot 175"
# The fresh install's player list: the zip's sample, put in place by the
# installation check.
cmp -s "$BOOT/id-sample.txt" "$BOOT/id.txt" || fail "the fresh install has no id.txt made from id-sample.txt"

# ---- 4: the release copied over the installed one keeps the player's files
printf 'My Own Player,300,7\r\n' >"$BOOT/id.txt"
find "$BOOT/texture" "$BOOT/originals" "$BOOT/tarvex.log" "$BOOT/id.txt" -type f -exec sha256sum {} + | sort >"$WORK/own-before"
cp -r "$WORK/unzipped/QUOR" "$GAME/"
find "$BOOT/texture" "$BOOT/originals" "$BOOT/tarvex.log" "$BOOT/id.txt" -type f -exec sha256sum {} + | sort >"$WORK/own-after"
cmp -s "$WORK/own-before" "$WORK/own-after" || fail "copying the release over the installed one changed the player's files"

# ---- 5: boot 175 back with the shipped tarvex-cli.exe
WINGAME="Z:${GAME//\//\\}"
(cd "$BOOT" && wine tarvex-cli.exe restore "$WINGAME" 175 </dev/null >"$WORK/restore.txt" 2>&1) ||
  fail "tarvex-cli.exe restore failed: $(cat "$WORK/restore.txt")"
/usr/bin/python3 "$HERE/check_restore.py" "$GAME" "$WORK/before" || fail "the game is not as it was before the import"
echo "release test: $(basename "$ZIP") installed as README.txt says, boot 175 imported and restored"

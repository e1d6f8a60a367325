#!/usr/bin/env bash
# Makes the release that players download from the Windows build:
#   make_release.sh ROOT
# ROOT/dist/release/Tarvex-<version>-win64.zip: the drop-in folder QUOR of
# dist/win (the Windows build's, with the user guide QUOR\Tarvex.pdf) with
# its programs stripped, README.txt for players and THIRD-PARTY-NOTICES.txt
# at its root; beside it Tarvex-<version>-win64-symbols.zip (the same
# programs with their symbols, for reading a crash) and SHA256SUMS.
# Nothing that a player's use makes goes in (the contents of texture\ and
# boots\, originals\, tarvex.log), so a newer release copied over an older
# one keeps them. The version is the build's (build/win/generated); every
# time in the zips is the commit's (SOURCE_DATE_EPOCH), so two checkouts of
# the same commit make the same bytes.
set -euo pipefail
ROOT=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
me=$(basename "$0")
fail() { echo "$me: $*" >&2; exit 1; }

DROPIN=$ROOT/dist/win
VERSION_HEADER=$ROOT/build/win/generated/tarvex_build_version.h
STRIP=x86_64-w64-mingw32-strip
[ -f "$DROPIN/QUOR/BOOT/tarvex.exe" ] || fail "no $DROPIN/QUOR/BOOT/tarvex.exe: build the Windows program first"
[ -f "$VERSION_HEADER" ] || fail "no $VERSION_HEADER: build the Windows program first"
[ -f "$DROPIN/QUOR/Tarvex.pdf" ] ||
  fail "no user guide $DROPIN/QUOR/Tarvex.pdf: it is made from the screenshots of ./run test's smoke test"
command -v "$STRIP" >/dev/null || fail "$STRIP is missing (apt-get install binutils-mingw-w64-x86-64)"
VERSION=$(sed -n 's/^#define TARVEX_BUILD_VERSION "\(.*\)"$/\1/p' "$VERSION_HEADER")
COMMIT=$(sed -n 's/^#define TARVEX_BUILD_COMMIT "\(.*\)"$/\1/p' "$VERSION_HEADER")
[ -n "$VERSION" ] || fail "no version in $VERSION_HEADER"
EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || true)}
[ -n "$EPOCH" ] || fail "no commit time: set SOURCE_DATE_EPOCH outside a git checkout"
if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "$me: warning: the checkout has changes that are not committed; the programs say commit $COMMIT" >&2
fi

NAME=Tarvex-$VERSION-win64
OUT=$ROOT/dist/release
WORK=$ROOT/build/release
rm -rf "$WORK" "$OUT"
mkdir -p "$WORK/zip" "$WORK/symbols" "$OUT"

# The drop-in folder without what a player's use makes.
cp -r "$DROPIN/QUOR" "$WORK/zip/QUOR"
BOOT=$WORK/zip/QUOR/BOOT
rm -rf "$BOOT/originals" "$BOOT/tarvex.log" "$BOOT/import_under_way.txt"
for folder in texture boots; do
  rm -rf "${BOOT:?}/$folder"
  mkdir "$BOOT/$folder"
done

# The programs stripped in the zip, as built in the symbols zip.
while IFS= read -r -d '' exe; do
  rel=${exe#"$WORK/zip/"}
  mkdir -p "$WORK/symbols/$(dirname "$rel")"
  cp "$exe" "$WORK/symbols/$rel"
  # The linker wrote no time (--no-insert-timestamp); strip would write its
  # own but for SOURCE_DATE_EPOCH.
  SOURCE_DATE_EPOCH=0 "$STRIP" --strip-all "$exe"
done < <(find "$WORK/zip" -name '*.exe' -print0)

# Texts for players, with Windows line ends; a heading's underline as long
# as the heading once the version is in it.
text() {
  sed -e "s/@VERSION@/$VERSION/g" "$1" |
    awk '/^(=+|-+)$/ && length(prev) > 0 { c = substr($0, 1, 1); $0 = prev; gsub(/./, c) } { print; prev = $0 }' |
    sed -e 's/$/\r/'
}
text "$HERE/README.txt.in" >"$WORK/zip/README.txt"
{
  text "$HERE/THIRD-PARTY-NOTICES.txt.in"
  for pkg in libstb-dev mingw-w64-common gcc-mingw-w64-base; do
    copyright=/usr/share/doc/$pkg/copyright
    [ -f "$copyright" ] || fail "no $copyright (the package $pkg is not installed)"
    printf '\r\n\r\n==== %s (Debian package %s)\r\n\r\n' "$copyright" "$pkg"
    sed -e 's/$/\r/' "$copyright"
  done
} >"$WORK/zip/THIRD-PARTY-NOTICES.txt"

python3 "$HERE/make_zip.py" "$WORK/zip" "$OUT/$NAME.zip" "$EPOCH"
python3 "$HERE/make_zip.py" "$WORK/symbols" "$OUT/$NAME-symbols.zip" "$EPOCH"
(cd "$OUT" && sha256sum "$NAME.zip" "$NAME-symbols.zip" >SHA256SUMS)
echo "$me: wrote $OUT/$NAME.zip ($(stat -c %s "$OUT/$NAME.zip") bytes, commit $COMMIT)"

#!/usr/bin/env bash
# Makes the user guide QUOR\Tarvex.pdf from its reStructuredText source.
#
#   docs/guide/build_guide.sh SOURCE_DIR IMAGES_DIR OUT.pdf
#
# SOURCE_DIR holds tarvex_guide.rst and guide_style.yaml. The guide names its
# pictures by file name alone ("figure:: tarvex-main.png"); they are taken
# from IMAGES_DIR, where the window smoke test leaves its screenshots. A
# picture that is missing there, or any complaint of the converter, fails
# the build and nothing is written. Needs the Debian packages rst2pdf and
# fonts-liberation.
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 SOURCE_DIR IMAGES_DIR OUT.pdf" >&2
  exit 2
fi
src=$1 images=$2 out=$3
me=$(basename "$0")
fail() { echo "$me: $*" >&2; exit 1; }

command -v rst2pdf >/dev/null ||
  fail "rst2pdf is not installed (apt-get install --no-install-recommends rst2pdf)"
fonts=/usr/share/fonts/truetype/liberation
[ -f "$fonts/LiberationSans-Regular.ttf" ] ||
  fail "the Liberation fonts are not installed (apt-get install fonts-liberation)"
[ -f "$src/tarvex_guide.rst" ] || fail "no tarvex_guide.rst in $src"

# Every picture the guide names, present in IMAGES_DIR.
mapfile -t names < <(sed -nE 's/^[[:space:]]*\.\. (figure|image)::[[:space:]]*(.*[^[:space:]])[[:space:]]*$/\2/p' \
  "$src"/*.rst | sort -u)
missing=()
for name in "${names[@]}"; do
  [[ "$name" == */* ]] && fail "the guide names the picture \"$name\" with a folder; name the file alone"
  [ -f "$images/$name" ] || missing+=("$name")
done
if ((${#missing[@]})); then
  fail "pictures missing in $images: ${missing[*]} (the screenshots are taken by app/win/smoke_test.sh)"
fi

# The same PDF from the same source and pictures: ReportLab's invariant mode
# (a fixed document ID), and as the PDF's dates the time of the last commit
# that changed the guide's source (not the checkout's last commit, which a
# guide left unchanged by ./run test would not follow).
export RL_invariant=1
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct -- . 2>/dev/null || true)
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-946684800}
fi
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/*.rst "$src"/*.yaml "$work"/
for name in "${names[@]}"; do cp "$images/$name" "$work/"; done
(
  cd "$work"
  rst2pdf --stylesheets=guide_style.yaml --font-path="$fonts" --repeat-table-rows \
    -o guide.pdf tarvex_guide.rst >log.txt 2>&1
) || { cat "$work/log.txt" >&2; fail "rst2pdf failed"; }
# The converter reports broken references and markup but still writes a PDF.
# A picture shrunk to the rest of a page is only shown.
if grep -vE 'is too tall for the frame, rescaling' "$work/log.txt" |
  grep -qE '\[(ERROR|WARNING)\]|\((ERROR|WARNING|SEVERE)/[0-9]\)'; then
  cat "$work/log.txt" >&2
  fail "rst2pdf complained about the guide; $out was not written"
fi
cat "$work/log.txt" >&2
mkdir -p "$(dirname "$out")"
cp "$work/guide.pdf" "$out.new"
mv "$out.new" "$out"
echo "$me: wrote $out ($(stat -c %s "$out") bytes)"

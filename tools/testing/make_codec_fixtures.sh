#!/usr/bin/env bash
# Makes the known-answer fixtures of the pixel codecs with tools nobody here
# wrote, so that the tests hold our decoders and encoders against theirs
# rather than against each other:
#   formats/dxt/testdata  the two 16 x 16 source pictures as raw RGBA
#                         (written by Pillow), their DXT1, DXT3 and DXT5 blocks
#                         by nvcompress, and those blocks' pixels as Pillow
#                         decodes them (checked against nvdecompress)
#   formats/fsh/testdata  the same pictures in the 16, 24 and 32-bit
#                         formats as ImageMagick writes them, and the
#                         16-bit files' pixels as ImageMagick reads them
# Needs: apt-get install libnvtt-bin imagemagick python3-pil
#   tools/testing/make_codec_fixtures.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
DXT=$ROOT/formats/dxt/testdata
FSH=$ROOT/formats/fsh/testdata
PYTHON=/usr/bin/python3  # Debian's own, the one python3-pil installs for
CONVERT=/usr/bin/convert
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$DXT" "$FSH"

# The sources: sixteen 4 x 4 blocks of gradients, two-colour edges, noise
# and near-flat colour; the second has an alpha ramp across each row.
"$PYTHON" - "$DXT" "$WORK" <<'PY'
import sys
from PIL import Image
out, work = sys.argv[1:3]
opaque = Image.new("RGBA", (16, 16))
for y in range(16):
    for x in range(16):
        kind = ((y // 4) * 4 + x // 4) % 4
        if kind == 0:
            c = (x * 16, y * 16, 255 - x * 8)
        elif kind == 1:
            c = (200, 40, 40) if (x + y) % 3 else (20, 220, 90)
        elif kind == 2:
            c = ((x * 37 + y * 91) % 256, (x * 53 + y * 29) % 256, (x * 11 + y * 73) % 256)
        else:
            c = (10 + x, 20 + y, 30)
        opaque.putpixel((x, y), c + (255,))
alpha = opaque.copy()
for y in range(16):
    for x in range(16):
        alpha.putpixel((x, y), opaque.getpixel((x, y))[:3] + ((x * 17) % 256,))
for name, picture in (("opaque", opaque), ("alpha", alpha)):
    open("%s/%s.rgba" % (out, name), "wb").write(picture.tobytes())
    picture.save("%s/%s.png" % (work, name))
PY

# DXT1 of the opaque picture, DXT1 with one-bit alpha, DXT3 and DXT5 of the
# other.
nvcompress -bc1 -nomips "$WORK/opaque.png" "$DXT/dxt1.dds" >/dev/null
nvcompress -bc1a -nomips "$WORK/alpha.png" "$DXT/dxt1a.dds" >/dev/null
nvcompress -bc2 -nomips "$WORK/alpha.png" "$DXT/dxt3.dds" >/dev/null
nvcompress -bc3 -nomips "$WORK/alpha.png" "$DXT/dxt5.dds" >/dev/null
for f in dxt1 dxt1a dxt3 dxt5; do
  (cd "$WORK" && cp "$DXT/$f.dds" . && nvdecompress "$f.dds" >/dev/null)
  "$PYTHON" - "$DXT/$f.dds" "$WORK/$f.tga" "$DXT/$f.rgba" <<'PY'
import sys
from PIL import Image
dds, tga, out = sys.argv[1:4]
pillow = Image.open(dds).convert("RGBA").tobytes()
nvidia = Image.open(tga).convert("RGBA").tobytes()
worst = max(abs(a - b) for a, b in zip(pillow, nvidia))
if worst > 1:
    sys.exit("%s: Pillow and nvdecompress differ by %d levels" % (dds, worst))
open(out, "wb").write(pillow)
PY
done

# The uncompressed formats. ImageMagick writes the 16-bit ones as BMP files
# with bit fields, whose pixel arrays are kept (rows top-down) with their
# pixels as Pillow's raw decoders read them; the 24 and 32-bit ones as bare
# pixels, whose reading is the source itself.
raw() { "$CONVERT" -size 16x16 -depth 8 "rgba:$DXT/$1.rgba" "${@:2}"; }
raw opaque -alpha off -define bmp:subtype=RGB565 "$WORK/r5g6b5.bmp"
raw alpha -define bmp:subtype=ARGB1555 "$WORK/a1r5g5b5.bmp"
raw alpha -define bmp:subtype=ARGB4444 "$WORK/a4r4g4b4.bmp"
raw alpha "bgra:$FSH/a8r8g8b8.bgra"
raw opaque -alpha off "bgr:$FSH/r8g8b8.bgr"
"$PYTHON" - "$WORK" "$FSH" <<'PY'
import struct, sys
from PIL import Image
work, out = sys.argv[1:3]
formats = (  # name, bit fields (red, green, blue, alpha), Pillow's raw decoder
    ("r5g6b5", (0xF800, 0x07E0, 0x001F, 0), "BGR;16"),
    ("a1r5g5b5", (0x7C00, 0x03E0, 0x001F, 0x8000), "BGRA;15"),
    ("a4r4g4b4", (0x0F00, 0x00F0, 0x000F, 0xF000), "RGBA;4B"),
)
for name, masks, decoder in formats:
    bmp = open("%s/%s.bmp" % (work, name), "rb").read()
    offset, = struct.unpack_from("<I", bmp, 10)
    header = struct.unpack_from("<iiHHI", bmp, 18)
    if header != (16, 16, 1, 16, 3) or struct.unpack_from("<4I", bmp, 54) != masks:
        sys.exit("%s.bmp: not a 16 x 16 BMP with the bit fields of %s" % (name, name))
    pixels = b"".join(bmp[offset + 32 * y:offset + 32 * y + 32] for y in reversed(range(16)))
    open("%s/%s.bin" % (out, name), "wb").write(pixels)
    picture = Image.frombytes("RGBA" if "A" in decoder else "RGB", (16, 16), pixels, "raw", decoder).convert("RGBA")
    if decoder == "RGBA;4B":  # that decoder takes red from the low nibble, where this format keeps blue
        r, g, b, a = picture.split()
        picture = Image.merge("RGBA", (b, g, r, a))
    open("%s/%s.rgba" % (out, name), "wb").write(picture.tobytes())
PY

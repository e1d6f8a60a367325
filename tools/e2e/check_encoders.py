#!/usr/bin/env python3
"""Our encoders, judged by a decoder nobody here wrote: for each texture
format, a package laid out as other tools write them (the size of the
entry's block in header bytes 1-3, padding to 16 bytes) takes a 16 x 16
picture through gfxpak -r, and Pillow decodes what our encoder wrote. The
PSNR against the picture must be no worse than when this check was written.

usage: check_encoders.py GFXPAK WORK_FOLDER"""
import os
import struct
import subprocess
import sys

from independent_codecs import Image, decode, fsh_texture, psnr

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "..", "formats", "dxt", "testdata")

# Format code, name, source picture, bytes of its 16 x 16 pixels, whether
# alpha counts, and the PSNR in dB that our encoder reached when this was
# written (over red, green and blue, and alpha where it counts; 99 for
# exact). A quarter of the picture's blocks are noise, so DXT stays low:
# nvcompress reaches 17.99 dB for DXT1 and 19.25 dB for DXT3 on it.
FORMATS = [
    (0x60, "DXT1", "opaque", 128, False, 19.19),
    (0x61, "DXT3", "alpha", 256, True, 20.38),
    (0x78, "R5G6B5", "opaque", 512, False, 43.16),
    (0x7E, "A1R5G5B5", "alpha", 512, True, 17.10),
    (0x6D, "A4R4G4B4", "alpha", 512, True, 35.63),
    (0x7D, "A8R8G8B8", "alpha", 1024, True, 99.0),
    (0x7F, "R8G8B8", "opaque", 768, False, 99.0),
]


def package(code, pixel_bytes):
    """A package of one 16 x 16 texture "clet" of zero pixels."""
    entry = struct.pack("<B3sHH8x", code, (16 + pixel_bytes).to_bytes(3, "little"), 16, 16) + bytes(pixel_bytes)
    entry += bytes(-len(entry) % 16)
    size = 32 + len(entry)
    return b"SHPI" + struct.pack("<I", size) + struct.pack("<I", 1) + b"G264" + b"clet" + struct.pack("<I", 32) + bytes(8) + entry


def main():
    gfxpak, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    failures = 0
    for code, name, source, pixel_bytes, alpha, floor in FORMATS:
        picture = Image.frombytes("RGBA", (16, 16), open(os.path.join(PICTURES, source + ".rgba"), "rb").read())
        png = os.path.join(work, source + ".png")
        picture.save(png)
        path = os.path.join(work, name + ".fsh")
        open(path, "wb").write(package(code, pixel_bytes))
        result = subprocess.run([gfxpak, "-r", path, png, "clet"], capture_output=True, text=True)
        if result.returncode != 0:
            print("FAIL: %s: gfxpak -r failed: %s" % (name, result.stderr.strip()))
            failures += 1
            continue
        value = psnr(decode(*fsh_texture(open(path, "rb").read(), "clet")), picture, 4 if alpha else 3)
        ok = value >= floor
        failures += not ok
        print("%s: %s: PSNR %.2f dB, at least %.2f" % ("ok" if ok else "FAIL", name, value, floor))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

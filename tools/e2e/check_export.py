#!/usr/bin/env python3
"""The fixtures and the checks of tarvex-cli export, written without any of
the program's code (the packages read by independent_codecs.py, the
pictures by Pillow).

usage: check_export.py add GAME_ROOT PICTURE
         rewrites GAME_ROOT/data/zdata_04.big with boot packages in the
         formats the game has besides DXT1 and with entries that hold no
         texture (the list is ADDED below)
       check_export.py check GAME_ROOT FOLDER SKIPPED_BOOT...
         every boot package of the archive but the skipped ones has its
         picture FOLDER/B.png, which is the texture "clet" at full size as
         Pillow decodes it; no picture of a skipped boot is there"""
import io
import os
import random
import struct
import sys

from independent_codecs import DXT1, DXT3, DXT5, FOURCC, Image, decode, fsh_texture, refpack_decompress

A8R8G8B8 = 0x7D

failures = 0


def check(condition, what):
    global failures
    if not condition:
        failures += 1
        print("FAIL: " + what)


def read_big(path):
    """[(name, data)] of a BIGF archive: big-endian count at 8, header length
    at 12, then per entry offset, size and a zero-ended name."""
    data = open(path, "rb").read()
    count, = struct.unpack_from(">I", data, 8)
    entries, pos = [], 16
    for _ in range(count):
        offset, size = struct.unpack_from(">II", data, pos)
        end = data.index(b"\0", pos + 8)
        entries.append((data[pos + 8:end].decode("latin-1"), data[offset:offset + size]))
        pos = end + 1
    return entries


def write_big(path, entries):
    table = b"".join(struct.pack(">II", 0, 0) + name.encode("latin-1") + b"\0" for name, _ in entries)
    header_length = (16 + len(table) + 15) // 16 * 16
    offsets, pos = [], header_length
    for _, data in entries:
        offsets.append(pos)
        pos = (pos + len(data) + 15) // 16 * 16
    table = b"".join(struct.pack(">II", offsets[k], len(data)) + name.encode("latin-1") + b"\0"
                     for k, (name, data) in enumerate(entries))
    out = bytearray(struct.pack("<4sI", b"BIGF", pos) + struct.pack(">II", len(entries), header_length) + table)
    for k, (_, data) in enumerate(entries):
        out += b"\0" * (offsets[k] - len(out)) + data
    out += b"\0" * (pos - len(out))
    open(path, "wb").write(bytes(out))


def fsh(entries):
    """An FSH collection of (name, format code, width, height, mipmaps, pixel
    data), each entry's header 16 bytes, entries 16-byte aligned."""
    directory_end = 16 + 8 * len(entries)
    pos = (directory_end + 15) // 16 * 16
    offsets, blobs = [], []
    for name, code, width, height, mipmaps, pixels in entries:
        blob = struct.pack("<I4H2H", code, width, height, 0, 0, 0, mipmaps << 12) + pixels
        blob += b"\0" * (-len(blob) % 16)
        offsets.append(pos)
        blobs.append(blob)
        pos += len(blob)
    out = struct.pack("<4sII4s", b"SHPI", pos, len(entries), b"G264")
    out += b"".join(name.encode() + struct.pack("<I", offsets[k]) for k, (name, *_rest) in enumerate(entries))
    out += b"\0" * (offsets[0] - len(out) if entries else 0)
    return out + b"".join(blobs)


def blocks_of(picture, alpha_block):
    """DXT blocks of an RGB picture: per 4 x 4 block the darkest and the
    lightest colour as end colours (565, the first the larger: four colours)
    and each pixel's nearest of the four; in front, when alpha_block is
    given, what it makes of the block's number."""
    width, height = picture.size
    pixels = picture.load()
    out = bytearray()
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            block = [pixels[bx + x, by + y][:3] for y in range(4) for x in range(4)]
            to565 = lambda c: ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3)
            ends = sorted({to565(c) for c in block})
            c0, c1 = ends[-1], ends[0]
            if c0 == c1:
                c1 = c0 - 1 if c0 > 0 else c0
                if c0 == 0:
                    c0 = 1
            expand = lambda v: ((v >> 11 & 31) * 255 // 31, (v >> 5 & 63) * 255 // 63, (v & 31) * 255 // 31)
            e0, e1 = expand(c0), expand(c1)
            palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)),
                       tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
            indices = 0
            for i, c in enumerate(block):
                best = min(range(4), key=lambda k: sum((c[j] - palette[k][j]) ** 2 for j in range(3)))
                indices |= best << (2 * i)
            if alpha_block:
                out += alpha_block(len(out))
            out += struct.pack("<HHI", c0, c1, indices)
    return bytes(out)


def dxt3_alpha(seed):
    """Explicit 4-bit alphas, all at least 12 (204 of 255)."""
    rng = random.Random(seed)
    return bytes((rng.randint(12, 15) | rng.randint(12, 15) << 4) for _ in range(8))


def dxt5_alpha(seed):
    """Both palettes in turn: eight levels (first end alpha above the
    second), then six with indices 0 to 5 and 7 (255), never 6 (0)."""
    rng = random.Random(seed)
    a, b = rng.randint(140, 255), rng.randint(140, 255)
    eight = (seed // 16) % 2 == 0
    a0, a1 = (max(a, b), min(a, b)) if eight else (min(a, b), max(a, b))
    if a0 == a1 and eight:
        a1 -= 1
    choices = list(range(8)) if eight else [0, 1, 2, 3, 4, 5, 7]
    indices = 0
    for i in range(16):
        indices |= rng.choice(choices) << (3 * i)
    return struct.pack("<BB", a0, a1) + indices.to_bytes(6, "little")


# Boot -> (what the entry holds, how to make it from the picture).
ADDED = {
    "400": "32-bit pixels with two mipmaps",
    "401": "DXT3 pixels",
    "402": "DXT5 pixels",
    "403": "no FSH package",
    "404": "an FSH package without a texture clet",
    "405": "an FSH package cut short",
}


def add(root, picture_path):
    picture = Image.open(picture_path).convert("RGBA")
    archive = os.path.join(root, "data", "zdata_04.big")
    entries = read_big(archive)
    # A8R8G8B8: blue, green, red, alpha; each mipmap the half of the one before.
    r, g, b, a = picture.split()
    levels = [Image.merge("RGBA", (b, g, r, a.point(lambda v: 255 - (v // 3))))]
    for _ in range(2):
        levels.append(levels[-1].resize((levels[-1].width // 2, levels[-1].height // 2)))
    bgra = b"".join(level.tobytes() for level in levels)
    rgb = picture.convert("RGB")
    packages = {
        "400": fsh([("clet", A8R8G8B8, 256, 256, 2, bgra)]),
        "401": fsh([("clet", DXT3, 256, 256, 0, blocks_of(rgb, dxt3_alpha))]),
        "402": fsh([("abcd", A8R8G8B8, 4, 4, 0, bytes(64)),
                    ("clet", DXT5, 256, 256, 0, blocks_of(rgb, dxt5_alpha))]),
        "403": b"not a package\r\n",
        "404": fsh([("abcd", A8R8G8B8, 4, 4, 0, bytes(64))]),
    }
    packages["405"] = packages["401"][:5000]
    for boot in ADDED:
        entries.append(("t20__%s.fsh" % boot, packages[boot]))
    write_big(archive, entries)


def check_folder(root, folder, skipped):
    entries = read_big(os.path.join(root, "data", "zdata_04.big"))
    boots = {}
    for name, data in entries:
        if name.startswith("t20__") and name.endswith(".fsh"):
            boots.setdefault(name[5:-4], data)  # the game reads the first entry of a name
    saved = sorted(os.listdir(folder))
    expected = sorted(b + ".png" for b in boots if b not in skipped)
    check(saved == expected, "the folder holds a picture of each boot package but the skipped ones: %s" %
          sorted(set(saved) ^ set(expected)))
    formats = {}
    for boot in sorted(boots):
        if boot in skipped:
            continue
        path = os.path.join(folder, boot + ".png")
        if not os.path.exists(path):
            continue
        stored = boots[boot]
        package = refpack_decompress(stored) if stored[:2] == b"\x10\xfb" else stored
        code, width, height, pixels = fsh_texture(package, "clet")
        theirs = decode(code, width, height, pixels).tobytes()
        saved_picture = Image.open(path)
        check(saved_picture.format == "PNG" and saved_picture.size == (width, height),
              "%s is a PNG of %d x %d" % (path, width, height))
        ours = saved_picture.convert("RGBA").tobytes()
        worst = max(abs(x - y) for x, y in zip(ours, theirs)) if len(ours) == len(theirs) else 256
        # The DXT palettes' thirds and DXT5's alpha levels round where
        # Pillow cuts: one level at most.
        least = 0 if code not in FOURCC else 1
        check(worst <= least, "%s is t20__%s.fsh's texture as Pillow decodes it (%s): off by %d, at most %d" %
              (path, boot, hex(code), worst, least))
        formats[code] = formats.get(code, 0) + 1
    for code in (DXT1, DXT3, DXT5, A8R8G8B8):
        check(formats.get(code, 0) > 0, "a picture of format %s was checked" % hex(code))
    print("export check: %s (%s)" % ("FAILED" if failures else "passed",
                                      ", ".join("%d of %s" % (n, hex(c)) for c, n in sorted(formats.items()))))
    return 1 if failures else 0


def main():
    if sys.argv[1] == "add":
        add(sys.argv[2], sys.argv[3])
        return 0
    return check_folder(sys.argv[2], sys.argv[3], set(sys.argv[4:]))


if __name__ == "__main__":
    sys.exit(main())

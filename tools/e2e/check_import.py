#!/usr/bin/env python3
"""Checks what an import left in a game folder, deriving the index records
of the archive anew from the archive itself and decoding the stored
packages with independent_codecs.py (this code shares nothing with the
program's index engine or codecs).

usage: check_import.py [--min-psnr=DB] GAME_ROOT BEFORE_FOLDER PICTURE_FOLDER BOOT...

BEFORE_FOLDER holds copies of data/ from before the import. Each boot B must
have its picture as PICTURE_FOLDER/B.png."""
import os
import struct
import sys

from independent_codecs import DXT1, Image, decode, fsh_texture, psnr, refpack_decompress

SEED = 0x0047B8A2

# Index sizes fixed by the beginning of an entry's name, applied in order.
SIZE_RULES = [
    ("m228", "109E08", None), ("m228__morph_base.o", "109E08", None), ("m228__morph_target.o", "40732A", None),
    ("m432", "90CA04", None), ("m728", "50E500", None), ("setplays.big", "E57300", "0"), ("script.bin", "073A00", "0"),
    ("m222", "507C01", None), ("m316", "D06800", None), ("m44_", "E04900", None), ("m43_", "604400", None),
] + [("m43__%d_%d_%d.o" % t, "904900", None) for t in [
    (1, 0, 0), (1, 0, 1), (1, 1, 0), (1, 2, 0), (1, 3, 0), (2, 0, 0), (2, 0, 1), (2, 1, 0), (2, 2, 0), (2, 3, 0),
    (3, 0, 0), (3, 0, 1), (3, 1, 0), (3, 2, 0), (3, 3, 0)]] + [
    ("m726", "904000", None), ("m727", "703200", None), ("m495", "90CA04", None),
    ("m723__1_0_0.o", "409800", None), ("m723__1_1_0.o", "409800", None), ("m723__1_2_0.o", "F04300", None),
    ("m723__1_3_0.o", "409800", None), ("m723__1_4_0.o", "409800", None), ("m723__0_1_1.o", "409800", None),
    ("m723__0_3_0.o", "409800", None), ("m723__1_0_1.o", "409800", None), ("m723__2_3_0.o", "409800", None),
    ("m723__1_3_1.o", "409800", None),
]
assert len(SIZE_RULES) == 39
FIXED_HASHES = {
    b"D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs": "data/bescene.cs",
    b"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs": "data/fescene.cs",
}

# The PSNR of each sample boot's texture in dB, decoded by Pillow, when
# these checks were written: the encoder may do better, never worse.
MIN_PSNR = {"175": 49.32, "300": 49.55, "188": 49.46}
# For other pictures (--min-psnr=DB, for every boot checked): what the
# encoder gave them when their test was written.

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def name_hash(name):
    h = SEED
    for c in name:
        h = ((h + c) * 33) & 0xFFFFFFFF
    return h


def stamp(name):
    h = name_hash(name.encode())
    text = struct.pack("<I", h).hex().upper() + "%02X" % ((h * 33) & 0xFF)
    return (text[:7] + text[9]).encode()


def toc(archive):
    count = (archive[10] << 8) | archive[11]
    entries, pos = [], 16
    for _ in range(count):
        offset, size = struct.unpack(">II", archive[pos:pos + 8])
        end = archive.index(b"\0", pos + 8)
        entries.append((archive[pos + 8:end], offset, size, archive[pos:pos + 8]))
        pos = end + 1
    return entries


def derive_records(archive, slot):
    records = b""
    for k, (name, offset, size, _) in enumerate(toc(archive)):
        size_bytes, packed = struct.pack("<I", size)[:3], 0
        if size and archive[offset:offset + 2] == b"\x10\xfb":
            packed, size_bytes = 1, bytes(reversed(archive[offset + 2:offset + 5]))
        text = name.decode("latin-1")
        for prefix, size_text, rule_packed in SIZE_RULES:
            if text.startswith(prefix):
                size_bytes = bytes.fromhex(size_text)
                if rule_packed is not None:
                    packed = int(rule_packed)
        h = name_hash(FIXED_HASHES[name].encode()) if name in FIXED_HASHES else name_hash(name)
        records += struct.pack("<IHBB", h, k, 0, slot + 128 * packed) + size_bytes + b"\0"
    return records


def check_index(data, before):
    """fifa.fat of the data folder holds the records of zdata_04.big derived
    anew from the archive, and every other archive's records and the rest
    of the index as in the BEFORE folder's copy."""
    read = lambda *p: open(os.path.join(*p), "rb").read()
    fat, fat_before = read(data, "fifa.fat"), read(before, "fifa.fat")
    # Slots 1 to 98, the archives they name, and where each group lies.
    slots = []
    for n in range(1, 99):
        raw = fat[12 + 16 * n:12 + 16 * n + 101]
        name = raw[:raw.index(b"\0")].decode("latin-1") if b"\0" in raw else ""
        path = os.path.join(data, name)
        if name and os.path.isfile(path) and os.path.getsize(path) > 32:
            slots.append((n, name))
    start = 1608
    total = 0
    for n, name in slots:
        archive = read(data, name)
        count = (archive[10] << 8) | archive[11]
        group = fat[start:start + 12 * count]
        if name == "zdata_04.big":
            check(group == derive_records(archive, n), "the records of zdata_04.big equal those derived from the archive")
        else:
            check(archive == read(before, name), name + " is unchanged")
            old = fat_before[start:start + 12 * count]
            check(group == old, "the records of %s are byte-identical" % name)
        start += 12 * count
        total += count
    check(fat[:1604] == fat_before[:1604] and fat[1606:1608] == fat_before[1606:1608], "the index header is unchanged")
    check(struct.unpack("<H", fat[1604:1606])[0] == total, "the record total is %d" % total)
    check(fat[start:] == b"\xff\xff\xff\xff", "the end mark follows the last group")


def main():
    args = sys.argv[1:]
    min_psnr = MIN_PSNR
    if args and args[0].startswith("--min-psnr="):
        least = float(args.pop(0).split("=", 1)[1])
        min_psnr = {b: least for b in args[3:]}
    root, before, pictures = args[0:3]
    boots = args[3:]
    data = os.path.join(root, "data")
    read = lambda *p: open(os.path.join(*p), "rb").read()
    fat_before = read(before, "fifa.fat")

    check(os.path.exists(os.path.join(data, "fifa.fat.bak")) and read(data, "fifa.fat.bak") == fat_before,
          "fifa.fat.bak is the index from before the import")

    check_index(data, before)

    # The boots' packages: compressed, stamped, and holding their pictures.
    archive, old = read(data, "zdata_04.big"), read(before, "zdata_04.big")
    entries = {name.decode(): (offset, size) for name, offset, size, _ in toc(archive)}
    old_entries = {name.decode(): (offset, size) for name, offset, size, _ in toc(old)}
    for name, (offset, size) in old_entries.items():
        if name not in ["t20__%s.fsh" % b for b in boots]:
            o2, s2 = entries.get(name, (0, -1))
            check(archive[o2:o2 + s2] == old[offset:offset + size], "entry %s of zdata_04.big is unchanged" % name)
    for b in boots:
        name = "t20__%s.fsh" % b
        if name not in entries:
            check(False, name + " is in zdata_04.big")
            continue
        offset, size = entries[name]
        stored = archive[offset:offset + size]
        check(stored[:2] == b"\x10\xfb", name + " is stored RefPack-compressed")
        package = refpack_decompress(stored)
        check(package[:4] == b"SHPI", name + " decompresses to an FSH package")
        check(package[32974:32982] == stamp(name), name + " carries its name stamp " + stamp(name).decode())
        code, width, height, pixels = fsh_texture(package, "clet")
        check((code, width, height) == (DXT1, 256, 256), "texture clet of %s is 256 x 256 DXT1" % name)
        value = psnr(decode(code, width, height, pixels), Image.open(os.path.join(pictures, b + ".png")))
        least = min_psnr[b]
        check(value >= least, "texture clet of %s, decoded by Pillow, matches %s.png as closely as our encoder "
              "first did (PSNR %.2f dB, at least %.2f)" % (name, b, value, least))
        print("%s: %d bytes stored, stamp %s, PSNR %.2f dB" % (name, size, stamp(name).decode(), value))
    print("end-to-end check: %s" % ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

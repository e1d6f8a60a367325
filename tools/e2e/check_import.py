#!/usr/bin/env python3
"""Checks what an import left in a game folder, deriving the index records
of the archive anew from the archive itself (this code shares nothing with
the program's index engine).

usage: check_import.py GAME_ROOT BEFORE_FOLDER TARVEX_CLI PICTURE_FOLDER BOOT...

BEFORE_FOLDER holds copies of data/ from before the import. Each boot B must
have its picture as PICTURE_FOLDER/B.png."""
import os
import struct
import subprocess
import sys
import tempfile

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


def refpack_decompress(data):
    size = (data[2] << 16) | (data[3] << 8) | data[4]
    out = bytearray()
    i = 5
    while True:
        b0 = data[i]
        if b0 < 0x80:
            b1 = data[i + 1]; i += 2
            plain, length, offset = b0 & 3, ((b0 & 0x1C) >> 2) + 3, ((b0 & 0x60) << 3) + b1 + 1
        elif b0 < 0xC0:
            b1, b2 = data[i + 1], data[i + 2]; i += 3
            plain, length, offset = b1 >> 6, (b0 & 0x3F) + 4, ((b1 & 0x3F) << 8) + b2 + 1
        elif b0 < 0xE0:
            b1, b2, b3 = data[i + 1], data[i + 2], data[i + 3]; i += 4
            plain, length, offset = b0 & 3, ((b0 & 0x0C) << 6) + b3 + 5, ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1
        elif b0 < 0xFC:
            n = ((b0 & 0x1F) + 1) * 4
            out += data[i + 1:i + 1 + n]; i += 1 + n
            continue
        else:
            out += data[i + 1:i + 1 + (b0 & 3)]
            break
        out += data[i:i + plain]; i += plain
        for _ in range(length):
            out.append(out[-offset])
    if len(out) != size:
        raise ValueError("stream gives %d bytes, header says %d" % (len(out), size))
    return bytes(out)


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


def main():
    root, before, cli, pictures = sys.argv[1:5]
    boots = sys.argv[5:]
    data = os.path.join(root, "data")
    read = lambda *p: open(os.path.join(*p), "rb").read()
    fat, fat_before = read(data, "fifa.fat"), read(before, "fifa.fat")

    check(os.path.exists(os.path.join(data, "fifa.fat.bak")) and read(data, "fifa.fat.bak") == fat_before,
          "fifa.fat.bak is the index from before the import")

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

    # The boots' packages: compressed, stamped, and holding their pictures.
    archive, old = read(data, "zdata_04.big"), read(before, "zdata_04.big")
    entries = {name.decode(): (offset, size) for name, offset, size, _ in toc(archive)}
    old_entries = {name.decode(): (offset, size) for name, offset, size, _ in toc(old)}
    for name, (offset, size) in old_entries.items():
        if name not in ["t20__%s.fsh" % b for b in boots]:
            o2, s2 = entries.get(name, (0, -1))
            check(archive[o2:o2 + s2] == old[offset:offset + size], "entry %s of zdata_04.big is unchanged" % name)
    work = tempfile.mkdtemp()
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
        unpacked, png = os.path.join(work, name), os.path.join(work, name + ".png")
        open(unpacked, "wb").write(package)
        subprocess.run([cli, "texture", unpacked, png], check=True)
        result = subprocess.run(["compare", "-metric", "PSNR", png, os.path.join(pictures, b + ".png"), "null:"],
                                capture_output=True, text=True)
        psnr = float(result.stderr.split()[0]) if result.stderr.split()[0] != "inf" else 99.0
        check(psnr >= 30, "texture clet of %s matches %s.png within DXT1 error (PSNR %.1f dB)" % (name, b, psnr))
        print("%s: %d bytes stored, stamp %s, PSNR %.1f dB" % (name, size, stamp(name).decode(), psnr))
    print("end-to-end check: %s" % ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

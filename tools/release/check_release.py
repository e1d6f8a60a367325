#!/usr/bin/env python3
"""Checks the release zip for what makes it the same bytes on every machine
and for what a player must and must not find in it.

    check_release.py ZIP EPOCH BUILD_PATH...

- its entries are sorted (as UTF-8 bytes), each with the time EPOCH (the
  commit's, in the zip's two-second steps), mode 0644 for a file and 0755
  for a folder;
- it holds README.txt, THIRD-PARTY-NOTICES.txt, the programs and the user
  guide, and nothing a player's use makes (the contents of texture\\ and
  boots\\, originals\\, tarvex.log, the record of an import under way, and
  the player list id.txt, which the sample id-sample.txt becomes on a
  fresh install);
- no file holds a BUILD_PATH (the checkout's folder, as Linux and as Wine
  name it, in bytes and in UTF-16);
- every program is stripped and has no link time: 0 in its file header, in
  its resource tables and its export and debug directories.

Prints each fault and exits 1 when there is one.
"""
import struct
import sys
import time
import zipfile

REQUIRED = [
    "README.txt", "THIRD-PARTY-NOTICES.txt", "QUOR/Tarvex.pdf", "QUOR/gfxpak.exe", "QUOR/fifafs.exe",
    "QUOR/ea.exe", "QUOR/BOOT/tarvex.exe", "QUOR/BOOT/tarvex-cli.exe", "QUOR/BOOT/gfxpak.exe",
    "QUOR/BOOT/temp.btm", "QUOR/BOOT/id-sample.txt", "QUOR/BOOT/texture/", "QUOR/BOOT/boots/",
]
# What a player's use makes: never in the zip, so that copying a newer
# release over an older one keeps it.
PLAYERS_OWN = ("QUOR/BOOT/texture/", "QUOR/BOOT/boots/", "QUOR/BOOT/originals/")
PLAYERS_FILES = ("QUOR/BOOT/tarvex.log", "QUOR/BOOT/import_under_way.txt", "QUOR/BOOT/id.txt")
FILE_ATTR = 0o100644 << 16
FOLDER_ATTR = (0o040755 << 16) | 0x10


def pe_faults(name, data):
    """The faults of one Windows program: not stripped, or a link time."""
    faults = []

    def u16(at):
        return struct.unpack_from("<H", data, at)[0]

    def u32(at):
        return struct.unpack_from("<I", data, at)[0]

    try:
        if data[:2] != b"MZ":
            return [f"{name}: not a Windows program"]
        pe = u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            return [f"{name}: not a Windows program"]
        coff = pe + 4
        sections, stamp, symbols_at, symbols = u16(coff + 2), u32(coff + 4), u32(coff + 8), u32(coff + 12)
        optional_size = u16(coff + 16)
        if stamp:
            faults.append(f"{name}: link time 0x{stamp:08X} in the file header")
        if symbols_at or symbols:
            faults.append(f"{name}: not stripped ({symbols} symbols)")
        optional = coff + 20
        magic = u16(optional)
        directories = optional + (112 if magic == 0x20B else 96)
        count = u32(directories - 4)
        table = optional + optional_size
        section_list = []
        for i in range(sections):
            at = table + 40 * i
            raw_name = data[at:at + 8].rstrip(b"\0")
            vsize, vaddr, rsize, raw = u32(at + 8), u32(at + 12), u32(at + 16), u32(at + 20)
            section_list.append((vaddr, max(vsize, rsize), raw))
            if raw_name.startswith(b".debug") or raw_name.startswith(b"/"):
                faults.append(f"{name}: debug section {raw_name.decode('latin-1')}")

        def offset_of(rva):
            for vaddr, size, raw in section_list:
                if vaddr <= rva < vaddr + size:
                    return raw + rva - vaddr
            return None

        def directory(index):
            if index >= count:
                return None, 0
            rva, size = u32(directories + 8 * index), u32(directories + 8 * index + 4)
            return (offset_of(rva) if rva else None), size

        exports, _ = directory(0)
        if exports is not None and u32(exports + 4):
            faults.append(f"{name}: link time in the export directory")
        resources, _ = directory(2)
        if resources is not None:
            pending, seen = [resources], set()
            while pending:
                at = pending.pop()
                if at in seen:
                    continue
                seen.add(at)
                if u32(at + 4):
                    faults.append(f"{name}: time 0x{u32(at + 4):08X} in a resource table")
                for e in range(u16(at + 12) + u16(at + 14)):
                    target = u32(at + 16 + 8 * e + 4)
                    if target & 0x80000000:
                        pending.append(resources + (target & 0x7FFFFFFF))
        debug, size = directory(6)
        if debug is not None:
            for e in range(size // 28):
                if u32(debug + 28 * e + 4):
                    faults.append(f"{name}: link time in the debug directory")
    except struct.error:
        faults.append(f"{name}: its headers end early")
    return faults


def check(path, epoch, build_paths):
    faults = []
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    stamp = stamp[:5] + (stamp[5] // 2 * 2,)
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        if names != sorted(names, key=lambda n: n.encode("utf-8")):
            faults.append("the entries are not in sorted order")
        if len(set(names)) != len(names):
            faults.append("an entry is in the zip twice")
        for name in REQUIRED:
            if name not in names:
                faults.append(f"{name} is missing")
        needles = []
        for p in build_paths:
            needles += [p.encode("utf-8"), p.encode("utf-16-le")]
        for info in infos:
            name = info.filename
            if info.date_time != stamp:
                faults.append(f"{name}: time {info.date_time}, not the commit's {stamp}")
            folder = name.endswith("/")
            if info.external_attr != (FOLDER_ATTR if folder else FILE_ATTR):
                faults.append(f"{name}: attributes 0x{info.external_attr:08X}")
            if name in PLAYERS_FILES or any(name.startswith(p) and name != p for p in PLAYERS_OWN) or \
                    name == "QUOR/BOOT/originals/":
                faults.append(f"{name}: made by a player's use, it would replace the player's own")
            if folder:
                continue
            data = z.read(info)
            for needle in needles:
                if needle in data:
                    faults.append(f"{name}: holds the build path {needle!r}")
            if name.lower().endswith(".exe"):
                faults += pe_faults(name, data)
    return faults


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    faults = check(sys.argv[1], int(sys.argv[2]), [p for p in sys.argv[3:] if p])
    for f in faults:
        print(f"check_release: {f}")
    if faults:
        sys.exit(1)
    print(f"check_release: {sys.argv[1]}: sorted, fixed times and modes, programs stripped without link time, "
          "no build path")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The release check and the zip writer on small trees of their own: a
zip that make_zip.py writes from a good tree passes; each fault a release
could have is found."""
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import check_release  # noqa: E402

EPOCH = 1797546687  # 2026-12-17 22:31:27 UTC
BUILD_PATH = "/tmp/some-checkout"


def program(stamp=0, symbols=0, resource_stamp=0):
    """A Windows program of one section, .rsrc, holding a resource table."""
    pe = 0x40
    optional_size = 112 + 16 * 8
    table = pe + 24 + optional_size
    raw = 0x200
    data = bytearray(raw + 0x20)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, pe)
    data[pe:pe + 4] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", data, pe + 4, 0x8664, 1, stamp, 0x100 if symbols else 0, symbols,
                     optional_size, 0x22)
    optional = pe + 24
    struct.pack_into("<H", data, optional, 0x20B)
    struct.pack_into("<I", data, optional + 108, 16)
    struct.pack_into("<II", data, optional + 112 + 2 * 8, 0x1000, 0x20)  # the resource directory
    data[table:table + 8] = b".rsrc\0\0\0"
    struct.pack_into("<IIII", data, table + 8, 0x20, 0x1000, 0x20, raw)
    struct.pack_into("<II", data, raw, 0, resource_stamp)
    return bytes(data)


def good_tree(root):
    files = {name: b"text\r\n" for name in check_release.REQUIRED if not name.endswith("/")}
    for name in files:
        if name.endswith(".exe"):
            files[name] = program()
    for name, data in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    for name in check_release.REQUIRED:
        if name.endswith("/"):
            (root / name).mkdir(parents=True, exist_ok=True)


def make_zip(tree, out):
    subprocess.run([sys.executable, str(HERE / "make_zip.py"), str(tree), str(out), str(EPOCH)], check=True)


def rewrite(src, out, change):
    """A copy of the zip src with change(list of (info, data)) applied."""
    with zipfile.ZipFile(src) as z:
        entries = [(i, z.read(i)) for i in z.infolist()]
    entries = change(entries)
    with zipfile.ZipFile(out, "w") as z:
        for info, data in entries:
            z.writestr(info, data)


def replace_data(name, data):
    return lambda entries: [(i, data if i.filename == name else d) for i, d in entries]


def add_file(name):
    def change(entries):
        info = zipfile.ZipInfo(name, date_time=entries[0][0].date_time)
        info.external_attr = check_release.FILE_ATTR
        return sorted(entries + [(info, b"x")], key=lambda e: e[0].filename.encode())
    return change


def retime(entries):
    entries[0][0].date_time = (2027, 1, 1, 0, 0, 0)
    return entries


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        tree = work / "tree"
        good_tree(tree)
        good = work / "good.zip"
        make_zip(tree, good)
        faults = check_release.check(str(good), EPOCH, [BUILD_PATH])
        if faults:
            print("FAIL: a good release is refused:", faults)
            failures += 1

        # The same tree under another folder, its files made in another
        # order and at another time, gives the same bytes.
        other = work / "elsewhere" / "tree"
        shutil.copytree(tree, other)
        for path in sorted(other.rglob("*"), reverse=True):
            os.utime(path, (0, 1234567890))
        again = work / "again.zip"
        make_zip(other, again)
        if again.read_bytes() != good.read_bytes():
            print("FAIL: the same files in another folder and with other times make another zip")
            failures += 1

        exe = "QUOR/BOOT/tarvex.exe"
        cases = [
            ("entries out of order", lambda e: list(reversed(e)), "not in sorted order"),
            ("an entry with its own time", retime, "not the commit's"),
            ("a player's texture", add_file("QUOR/BOOT/texture/175.png"), "made by a player's use"),
            ("a kept original", add_file("QUOR/BOOT/originals/zdata_04.big/t20__175.fsh"), "made by a player's use"),
            ("the log", add_file("QUOR/BOOT/tarvex.log"), "made by a player's use"),
            ("a player list that would replace the player's own", add_file("QUOR/BOOT/id.txt"),
             "made by a player's use"),
            ("no README.txt", lambda e: [x for x in e if x[0].filename != "README.txt"], "README.txt is missing"),
            ("a build path", replace_data("QUOR/Tarvex.pdf", b"at " + BUILD_PATH.encode() + b"/docs"), "build path"),
            ("a build path in UTF-16", replace_data(exe, program() + BUILD_PATH.encode("utf-16-le")), "build path"),
            ("a link time", replace_data(exe, program(stamp=0x6780ABCD)), "link time 0x6780ABCD"),
            ("a resource time", replace_data(exe, program(resource_stamp=7)), "in a resource table"),
            ("symbols", replace_data(exe, program(symbols=12)), "not stripped (12 symbols)"),
            ("a cut program", replace_data(exe, program()[:0x50]), "headers end early"),
        ]
        for what, change, expected in cases:
            bad = work / "bad.zip"
            rewrite(good, bad, change)
            faults = check_release.check(str(bad), EPOCH, [BUILD_PATH])
            if not any(expected in f for f in faults):
                print(f"FAIL: {what}: expected a fault with \"{expected}\", got {faults}")
                failures += 1
    if failures:
        sys.exit(1)
    print(f"check_release_test: {len(cases) + 2} cases passed")


if __name__ == "__main__":
    main()

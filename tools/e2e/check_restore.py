#!/usr/bin/env python3
"""Checks that a game folder's zdata_04.big and fifa.fat agree, and, given
a copy of data/ from before the first import, that the game is as it was
then. The archive is read and the index records derived by check_import.py's
code, which shares nothing with the program's.

usage: check_restore.py GAME_ROOT [BEFORE_FOLDER]

Without BEFORE_FOLDER: fifa.fat's records of zdata_04.big are those derived
from the archive as it is (a repaired index). With it, besides: every entry
that zdata_04.big held before holds exactly its bytes of then, in the same
place of the table, no other entry is left, and fifa.fat is the file of then."""
import os
import sys

from check_import import derive_records, toc

failures = []


checked = []


def check(condition, what, quiet=False):
    checked.append(what)
    if not condition:
        failures.append(what)
        print("FAIL: " + what)
    elif not quiet:
        print("ok: " + what)


def group_of(fat, data, wanted):
    """The records of archive `wanted` in fifa.fat and its slot number."""
    start = 1608
    for n in range(1, 99):
        raw = fat[12 + 16 * n:12 + 16 * n + 101]
        name = raw[:raw.index(b"\0")].decode("latin-1") if b"\0" in raw else ""
        path = os.path.join(data, name)
        if not (name and os.path.isfile(path) and os.path.getsize(path) > 32):
            continue
        with open(path, "rb") as f:
            head = f.read(12)
        count = (head[10] << 8) | head[11]
        if name == wanted:
            return n, fat[start:start + 12 * count]
        start += 12 * count
    return None, b""


def main():
    root = sys.argv[1]
    before = sys.argv[2] if len(sys.argv) > 2 else None
    data = os.path.join(root, "data")
    read = lambda *p: open(os.path.join(*p), "rb").read()
    archive, fat = read(data, "zdata_04.big"), read(data, "fifa.fat")

    slot, group = group_of(fat, data, "zdata_04.big")
    check(slot is not None, "fifa.fat lists zdata_04.big")
    if slot is not None:
        check(group == derive_records(archive, slot),
              "the records of zdata_04.big in fifa.fat are those derived from the archive as it is")

    if before:
        old = read(before, "zdata_04.big")
        now_entries = [(name, archive[offset:offset + size]) for name, offset, size, _ in toc(archive)]
        old_entries = [(name, old[offset:offset + size]) for name, offset, size, _ in toc(old)]
        check([n for n, _ in now_entries] == [n for n, _ in old_entries],
              "zdata_04.big holds the entries it held before the first import, in their order, and no other")
        now_by_name = dict(now_entries)
        for name, data_then in old_entries:
            check(now_by_name.get(name) == data_then,
                  "entry %s holds its bytes of before the first import" % name.decode("latin-1"), quiet=True)
        print("checked the bytes of %d entries" % len(old_entries))
        check(fat == read(before, "fifa.fat"), "fifa.fat is the index of before the first import, byte for byte")

    print("restore check: %s (%d checks, %d failed)" % ("FAILED" if failures else "passed", len(checked), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

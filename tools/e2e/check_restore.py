#!/usr/bin/env python3
"""Checks a game folder after a restore, reading the archive and fifa.fat
with this folder's own readers (check_import.py), not the program's.

usage: check_restore.py GAME_ROOT BEFORE_FOLDER [BOOT...]

BEFORE_FOLDER holds copies of data/ from before the first import. The boots
named are still imported (their packages are not the game's); every other
entry the archive held before holds exactly its stored bytes at its place
in the table, no entry was added but those of the boots named, and fifa.fat
holds the records derived anew from the archive."""
import os
import sys

import check_import
from check_import import check, toc


def main():
    root, before = sys.argv[1:3]
    imported = {"t20__%s.fsh" % b for b in sys.argv[3:]}
    data = os.path.join(root, "data")
    archive = open(os.path.join(data, "zdata_04.big"), "rb").read()
    old = open(os.path.join(before, "zdata_04.big"), "rb").read()
    entries, old_entries = toc(archive), toc(old)
    old_names = {name.decode("latin-1") for name, _, _, _ in old_entries}
    for k, (name, offset, size, _) in enumerate(old_entries):
        text = name.decode("latin-1")
        if k >= len(entries) or entries[k][0] != name:
            check(False, "entry %d of zdata_04.big is %s, as before the first import" % (k, text))
            continue
        o2, s2 = entries[k][1], entries[k][2]
        same = archive[o2:o2 + s2] == old[offset:offset + size]
        if text in imported:
            check(not same, "%s is still the imported package" % text)
        else:
            check(same, "%s holds the stored bytes it held before the first import" % text)
    added = [name.decode("latin-1") for name, _, _, _ in entries[len(old_entries):]]
    check(sorted(added) == sorted(imported - old_names),
          "the entries added after the game's are %s (found %s)" % (sorted(imported - old_names), added))
    check_import.check_index(data, before)
    print("restore check: %s" % ("FAILED" if check_import.failures else "passed"))
    return 1 if check_import.failures else 0


if __name__ == "__main__":
    sys.exit(main())

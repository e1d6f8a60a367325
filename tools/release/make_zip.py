#!/usr/bin/env python3
"""Writes a zip of a folder that is the same bytes wherever and whenever it
is made from the same files.

    make_zip.py FOLDER OUT.zip EPOCH

Every file and folder under FOLDER goes in, folders with a trailing slash,
in the sorted order of their paths (compared as UTF-8 bytes), each with
the time EPOCH (seconds since 1970, UTC; the commit's time), mode 0644 for
a file and 0755 for a folder, deflated at level 9. Nothing of the machine
(owner, local time zone, file times, the order the disk lists names in)
reaches the zip.
"""
import os
import sys
import time
import zipfile

FILE_MODE = 0o100644
FOLDER_MODE = 0o040755
MSDOS_DIRECTORY = 0x10


def entries(folder):
    """(archive name, path on disk, is a folder) for everything under folder."""
    found = []
    for here, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(here, name)
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            is_folder = os.path.isdir(path)
            found.append((rel + "/" if is_folder else rel, path, is_folder))
    return sorted(found, key=lambda e: e[0].encode("utf-8"))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, out, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # A zip's time is a local date and time of the MS-DOS kind, from 1980 on,
    # in steps of two seconds: the commit's time in UTC, so that every
    # machine writes the same.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    tmp = out + ".new"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, path, is_folder in entries(folder):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3
            if is_folder:
                info.external_attr = (FOLDER_MODE << 16) | MSDOS_DIRECTORY
                z.writestr(info, b"")
            else:
                info.external_attr = FILE_MODE << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    z.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()

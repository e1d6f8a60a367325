#!/usr/bin/env python3
"""Writes boots/t20__B.fsh for each boot B from the package template
temp.btm with the package's name stamp, as an import does before the packers.

usage: stamp_packages.py TOOL_FOLDER BOOT..."""
import struct
import sys

boot, numbers = sys.argv[1], sys.argv[2:]
template = open(boot + "/temp.btm", "rb").read()
for b in numbers:
    name = "t20__%s.fsh" % b
    h = 0x0047B8A2
    for c in name.encode():
        h = ((h + c) * 33) & 0xFFFFFFFF
    text = struct.pack("<I", h).hex().upper() + "%02X" % ((h * 33) & 0xFF)
    package = bytearray(template)
    package[32974:32982] = (text[:7] + text[9]).encode()
    open("%s/boots/%s" % (boot, name), "wb").write(package)

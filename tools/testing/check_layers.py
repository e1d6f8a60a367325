#!/usr/bin/env python3
"""Checks that the tree's dependencies point one way.

Every #include "folder/..." of a source file is an edge from the file's
top-level folder to the included one. The folders are layered from the
ground up (LAYERS); a folder may include its own files and those of lower
layers, never a higher one or another folder of its own layer. A second
check: headers of the operating system only under platform/ and in files
whose names end in _win or _posix.

    check_layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

LAYERS = [
    ["base"],
    ["platform"],
    ["formats"],
    ["index"],
    ["package_tools", "workspace", "import", "players", "banners", "about"],
    ["app", "cli", "tools"],
    ["bench", "fuzz"],
]
OS_HEADERS = re.compile(
    r'#include\s*[<"](windows|winbase|commctrl|commdlg|gdiplus|objidl|shellapi|shlobj|tlhelp32|io|unistd|fcntl|'
    r'dirent|sys/[a-z]+|platform/win/windows_lean)\.h[>"]')
INCLUDE = re.compile(r'#include\s*"([a-z_]+)/')


def main(root):
    root = pathlib.Path(root)
    layer = {folder: i for i, folders in enumerate(LAYERS) for folder in folders}
    faults = []
    for path in sorted(root.glob("*/**/*")):
        if path.suffix not in (".h", ".cpp", ".inc") or "build" in path.parts or path.parts[len(root.parts)] == "dist":
            continue
        rel = path.relative_to(root)
        own = rel.parts[0]
        if own not in layer:
            faults.append(f"{rel}: folder {own} has no place among the layers")
            continue
        text = path.read_text(errors="replace")
        for target in INCLUDE.findall(text):
            if target == own or target not in layer:
                continue
            if layer[target] >= layer[own]:
                faults.append(f"{rel}: {own} includes {target}, which is not below it")
        stem = path.stem
        if own != "platform" and OS_HEADERS.search(text) and not (stem.endswith("_win") or stem.endswith("_posix")):
            faults.append(f"{rel}: operating-system header outside platform/ and *_win/*_posix files")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))

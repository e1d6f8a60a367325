#!/usr/bin/env python3
"""Checks that the tree's dependencies point one way.

Every #include "folder/..." of a source file is an edge from the file's
top-level folder to the included one. The folders are layered from the
ground up (LAYERS); a folder may include its own files and those of lower
layers, never a higher one or another folder of its own layer. No two
modules include each other, which the layers alone allow inside a folder:
a module is the files of one name (index/quick_build.h and
index/quick_build.cpp), and two modules include each other when a file of
each includes a file of the other. A third check:
headers of the operating system only under platform/ and in files whose
names end in _win or _posix.

    check_layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

LAYERS = [
    ["base"],
    ["platform"],
    ["layout"],
    ["formats"],
    ["index"],
    ["recovery"],
    ["package_tools", "workspace", "runs", "players", "banners", "about"],
    ["app", "cli", "tools"],
    ["bench", "fuzz"],
]
OS_HEADERS = re.compile(
    r'#include\s*[<"](windows|winbase|commctrl|commdlg|gdiplus|objidl|shellapi|shlobj|tlhelp32|io|unistd|fcntl|'
    r'dirent|sys/[a-z]+|platform/win/windows_lean)\.h[>"]')
INCLUDE = re.compile(r'#include\s*"([a-z_]+)/')
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")


def module_of(rel):
    """The module a file belongs to: its path without the suffix."""
    return rel.with_suffix("").as_posix()


def mutual_includes(includes):
    """Faults for each pair of modules that include each other, given every
    file's path (relative to the root) and the paths it includes."""
    modules = {module_of(rel) for rel in includes}
    # uses[a][b]: the first file of module a that includes one of module b.
    uses = {}
    for rel in sorted(includes):
        for target in includes[rel]:
            a, b = module_of(rel), module_of(pathlib.PurePosixPath(target))
            if a != b and b in modules:
                uses.setdefault(a, {}).setdefault(b, (rel.as_posix(), target))
    faults = []
    for a in sorted(uses):
        for b in sorted(uses[a]):
            if a < b and a in uses.get(b, {}):
                (a_file, a_target), (b_file, b_target) = uses[a][b], uses[b][a]
                faults.append(f"{a} and {b} include each other ({a_file} includes {a_target}, "
                              f"{b_file} includes {b_target})")
    return faults


def main(root):
    root = pathlib.Path(root)
    layer = {folder: i for i, folders in enumerate(LAYERS) for folder in folders}
    faults = []
    includes = {}
    for path in sorted(root.glob("*/**/*")):
        rel = path.relative_to(root)
        if path.suffix not in SOURCE_SUFFIXES or "build" in rel.parts or rel.parts[0] == "dist":
            continue
        own = rel.parts[0]
        if own not in layer:
            faults.append(f"{rel}: folder {own} has no place among the layers")
            continue
        text = path.read_text(errors="replace")
        includes[rel] = LOCAL_INCLUDE.findall(text)
        for target in INCLUDE.findall(text):
            if target == own or target not in layer:
                continue
            if layer[target] >= layer[own]:
                faults.append(f"{rel}: {own} includes {target}, which is not below it")
        stem = path.stem
        if own != "platform" and OS_HEADERS.search(text) and not (stem.endswith("_win") or stem.endswith("_posix")):
            faults.append(f"{rel}: operating-system header outside platform/ and *_win/*_posix files")
    faults += mutual_includes(includes)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))

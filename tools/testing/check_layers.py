#!/usr/bin/env python3
"""Checks that the tree's dependencies point one way.

Every #include "folder/..." of a source file is an edge from the file's
top-level folder to the included one. The folders are layered from the
ground up (LAYERS); a folder may include its own files and those of lower
layers, never a higher one or another folder of its own layer. No two
modules include each other, which the layers alone allow inside a folder:
a module is the files of one name (index/quick_build.h and
index/quick_build.cpp), and two modules include each other when a file of
each includes a file of the other.

Operating-system work lives only under platform/ and in files whose names
end in _win or _posix (processes_win.cpp, parent_console_posix.h):
elsewhere a header of the operating system is refused, and so is a call
that reaches the system (OS_CALLS: files, folders, processes, clocks, the
environment, message boxes, and #if branches on _WIN32), looked for in the
code with its comments and quoted text left out.

Paths are UTF-8 inside and UTF-16 at the Win32 boundary: the ANSI forms
of the calls that take or give a path, or show a text that may hold one
(ANSI_CALLS), cannot name a folder outside the system's code page, and are
refused in every file, the platform's included.

The one allowance (CALL_ALLOWANCE) names files, each with its reason,
where such calls stay: test fixtures read from the source tree by the
lowest layer, which has no file port, and benchmark set-ups that make
sparse archives of up to 2 GiB, or drive a peer compressor through npm and
node, which the ports have no operation for. Everything they measure still
goes through the ports.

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
# Calls that reach the operating system, each with the name a fault gives.
_DISK = (r"(?:create_directory|create_directories|remove|remove_all|rename|resize_file|copy|copy_file|exists|"
         r"file_size|is_regular_file|is_directory|directory_iterator|recursive_directory_iterator|"
         r"temp_directory_path|current_path|last_write_time|permissions|space)")
_NOT_A_MEMBER = r"(?:(?<![\w.>:])|(?<=::))"  # a free function, std:: or :: qualified, not obj.f or obj->f
OS_CALLS = [
    (name, re.compile(pattern, re.MULTILINE)) for name, pattern in [
        ("CreateFile", r"\bCreateFile\w*\s*\("),
        ("GetModuleFileName", r"\bGetModuleFileName\w*\s*\("),
        ("GetTickCount", r"\bGetTickCount\w*\s*\("),
        ("GetEnvironmentVariable", r"\bGetEnvironmentVariable\w*\s*\("),
        ("Sleep", r"\bSleep(?:Ex)?\s*\("),
        ("MessageBox", r"\bMessageBox\w*\s*\("),
        ("ShellExecute", r"\bShellExecute\w*\s*\("),
        ("gmtime", r"\bgmtime(?:_[rs])?\s*\("),
        ("localtime", r"\blocaltime\w*\s*\("),
        ("a system clock", r"\bstd::chrono::(?:system|steady|high_resolution)_clock\b"),
        ("std::filesystem on the disk", r"\b(?:std::filesystem|fs)::" + _DISK + r"\b"),
        ("getenv", r"\b_?w?getenv\w*\s*\("),
        ("fopen", r"\b_?w?fopen\w*\s*\("),
        ("a file stream", r"\bstd::[io]?fstream\b"),
        ("open", _NOT_A_MEMBER + r"\bopen\s*\("),
        ("unlink", _NOT_A_MEMBER + r"\bunlink\s*\("),
        ("rename", _NOT_A_MEMBER + r"\brename\s*\("),
        ("system", _NOT_A_MEMBER + r"\bsystem\s*\("),
        ("popen", r"\b_?popen\s*\("),
        ("getpid", r"\b_?getpid\s*\("),
        ("an #if on _WIN32", r"^[ \t]*#[ \t]*(?:if|ifdef|ifndef|elif)\b.*\b_WIN32\b"),
    ]
]
# The ANSI forms of the Win32 calls that take or give paths (or show texts
# that may hold one); their wide forms take UTF-16.
ANSI_CALLS = re.compile(
    r"\b((?:CreateFile|FindFirstFile|FindFirstFileEx|FindNextFile|GetFileAttributes|GetFileAttributesEx|"
    r"SetFileAttributes|CopyFile|CopyFileEx|MoveFile|MoveFileEx|DeleteFile|CreateDirectory|RemoveDirectory|"
    r"GetDiskFreeSpaceEx|GetModuleFileName|GetShortPathName|GetLongPathName|GetFullPathName|"
    r"GetCurrentDirectory|SetCurrentDirectory|GetTempPath|ShellExecute|ShellExecuteEx|CreateProcess|"
    r"GetOpenFileName|GetSaveFileName|DragQueryFile|MessageBox|FormatMessage|GetCommandLine|LoadLibrary|"
    r"LoadLibraryEx)A)\s*\(")
# The plain names of OS_CALLS, which a file may give a function of its own.
LOCAL_NAMES = ("open", "unlink", "rename", "system")
# Files, relative to the root, where calls of OS_CALLS stay, and why.
CALL_ALLOWANCE = {
    "base/testing/fixture_files.h": "test fixtures read from the source tree; base has no file port",
    "bench/quick_build_bench.cpp": "makes sparse archives of up to 2 GiB (resize_file)",
    "bench/store_bench.cpp": "resets sparse archives between runs (resize_file)",
    "bench/refpack_bench.cpp": "installs and runs a peer compressor with npm and node, reading its output",
}
# Comments, quoted text and character constants, left out before calls are
# looked for.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)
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


def code_of(text):
    """The text with comments, quoted text and character constants blanked
    (line breaks kept, so lines keep their numbers)."""
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def os_calls(text):
    """(name, line) of the first call of each kind in OS_CALLS in `text`.
    A plain name the file gives a local function of its own (auto open =
    [...]) is that function, not the system's."""
    code = code_of(text)
    found = []
    for name, pattern in OS_CALLS:
        if name in LOCAL_NAMES and re.search(r"\bauto\s*&?\s+" + name + r"\s*=", code):
            continue
        match = pattern.search(code)
        if match:
            found.append((name, code.count("\n", 0, match.start()) + 1))
    return found


def ansi_calls(text):
    """(name, line) of each ANSI call of ANSI_CALLS in `text`, outside
    comments and quoted text."""
    code = code_of(text)
    return [(m.group(1), code.count("\n", 0, m.start()) + 1) for m in ANSI_CALLS.finditer(code)]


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
        for name, line in ansi_calls(text):
            faults.append(f"{rel}:{line}: {name} cannot name a path outside the code page: use {name[:-1]}W")
        if own != "platform" and not stem.endswith(("_win", "_posix")) and rel.as_posix() not in CALL_ALLOWANCE:
            for name, line in os_calls(text):
                faults.append(f"{rel}:{line}: {name} call outside platform/ and *_win/*_posix files")
    faults += mutual_includes(includes)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))

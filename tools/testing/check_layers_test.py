#!/usr/bin/env python3
"""The layer check on small trees of its own: what it refuses and what it
lets pass.

    check_layers_test.py
"""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402


def check(files):
    """Runs the check on a tree of FILES (path: text); returns its status
    and the faults it printed."""
    with tempfile.TemporaryDirectory() as temp:
        # A checkout may lie in a folder named build; only the tree's own
        # build folders are passed over.
        root = pathlib.Path(temp, "build", "tarvex")
        for rel, text in files.items():
            path = pathlib.Path(root, rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(root)
    return status, out.getvalue().splitlines()


def include(*targets):
    return "".join(f'#include "{t}"\n' for t in targets)


class CheckLayersTest(unittest.TestCase):
    def test_passes(self):
        cases = {
            "one module includes another": {
                "index/a.h": include("index/b.h"),
                "index/a.cpp": include("index/a.h", "index/b.h"),
                "index/b.h": "",
                "index/b.cpp": include("index/b.h"),
            },
            "a module's files include each other": {
                "index/a.h": include("index/a.inc"),
                "index/a.inc": include("index/a.h"),
                "index/a.cpp": include("index/a.h"),
            },
            "a folder includes a lower one": {
                "index/a.h": include("formats/big/b.h", "base/c.h"),
                "formats/big/b.h": include("base/c.h"),
                "base/c.h": "",
            },
            "operating-system headers in a _win file": {
                "app/win/window_win.cpp": "#include <windows.h>\n",
            },
            "build and dist folders are not checked": {
                "build/native/index/a.cpp": include("runs/b.h"),
                "dist/include/a.h": "#include <unistd.h>\n",
                "index/c.h": "",
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                self.assertEqual(check(files), (0, []))

    def test_refuses(self):
        cases = {
            "two headers include each other": (
                {"index/a.h": include("index/b.h"), "index/b.h": include("index/a.h")},
                "index/a and index/b include each other (index/a.h includes index/b.h, "
                "index/b.h includes index/a.h)"),
            "a header and the other module's source": (
                {"index/a.h": "", "index/a.cpp": include("index/a.h", "index/b.h"),
                 "index/b.h": include("index/a.h"), "index/b.cpp": include("index/b.h")},
                "index/a and index/b include each other (index/a.cpp includes index/b.h, "
                "index/b.h includes index/a.h)"),
            "two modules in subfolders": (
                {"formats/big/a.cpp": include("formats/fsh/b.h"), "formats/fsh/b.h": "",
                 "formats/big/a.h": "", "formats/fsh/b.cpp": include("formats/big/a.h")},
                "formats/big/a and formats/fsh/b include each other (formats/big/a.cpp includes "
                "formats/fsh/b.h, formats/fsh/b.cpp includes formats/big/a.h)"),
            "a folder includes a higher one": (
                {"index/a.cpp": include("runs/b.h"), "runs/b.h": ""},
                "index/a.cpp: index includes runs, which is not below it"),
            "a folder includes one of its own layer": (
                {"players/a.cpp": include("banners/b.h"), "banners/b.h": ""},
                "players/a.cpp: players includes banners, which is not below it"),
            "operating-system header outside the platform": (
                {"index/a.cpp": "#include <unistd.h>\n"},
                "index/a.cpp: operating-system header outside platform/ and *_win/*_posix files"),
            "a folder outside the layers": (
                {"extras/a.cpp": ""},
                "extras/a.cpp: folder extras has no place among the layers"),
        }
        for name, (files, fault) in cases.items():
            with self.subTest(name):
                self.assertEqual(check(files), (1, [fault]))

    def test_refuses_calls_to_the_system_outside_the_platform(self):
        calls = {
            "CreateFile": "HANDLE h = CreateFileW(path, GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);",
            "GetModuleFileName": "GetModuleFileNameW(nullptr, buffer, MAX_PATH);",
            "GetTickCount": "auto t = GetTickCount64();",
            "GetEnvironmentVariable": "GetEnvironmentVariableA(\"TEMP\", buffer, 260);",
            "Sleep": "Sleep (50);",
            "MessageBox": "MessageBoxW(nullptr, L\"x\", L\"y\", MB_OK);",
            "ShellExecute": "ShellExecuteW(nullptr, L\"open\", target, nullptr, nullptr, 1);",
            "gmtime": "gmtime_r(&now, &utc);",
            "localtime": "localtime_s(&local, &now);",
            "a system clock": "auto now = std::chrono::steady_clock::now();",
            "std::filesystem on the disk": "std::filesystem::remove_all(root);",
            "getenv": "const char* home = std::getenv(\"HOME\");",
            "fopen": "std::FILE* f = std::fopen(name, \"wb\");",
            "a file stream": "std::ifstream in(name, std::ios::binary);",
            "open": "int fd = ::open(name, O_RDONLY);",
            "unlink": "unlink(name);",
            "rename": "std::rename(from, to);",
            "system": "std::system(command);",
            "popen": "FILE* pipe = popen(command, \"r\");",
            "getpid": "auto id = ::getpid();",
            "an #if on _WIN32": "#if defined(_WIN32)\nint x;\n#endif",
        }
        for call, code in calls.items():
            with self.subTest(call):
                status, faults = check({"recovery/a.cpp": "// The log.\n\n" + code + "\n"})
                self.assertEqual((status, faults),
                                 (1, [f"recovery/a.cpp:3: {call} call outside platform/ and *_win/*_posix files"]))

    def test_lets_pass_what_is_no_call_to_the_system(self):
        cases = {
            "calls in the platform and in _win and _posix files": {
                "platform/posix/files_posix.cpp": "int fd = ::open(p, O_RDONLY);\n",
                "platform/clock.cpp": "auto now = std::chrono::system_clock::now();\n",
                "tools/ea_win.cpp": "MessageBoxW(nullptr, text, title, MB_OK);\n",
                "app/win/main_win.cpp": "#ifdef _WIN32\n#endif\nSleep(10);\n",
                "tools/parent_console_posix.cpp": "if (getenv(\"TERM\")) {}\n",
                "platform/win/platform_win_test.cpp": "std::filesystem::create_directories(dir);\n",
            },
            "the ports' own operations and members of the same names": {
                "runs/a.cpp": "auto f = fs.Open(path, OpenMode::ReadOnly);\nshell.Open(t, a, f, m);\n"
                                "file->open(name);\nports.fs.Rename(a, b);\nlog.system(x);\n",
                "recovery/b.cpp": "auto t = clock.NowMs();\nauto when = UtcText(clock.UtcSeconds());\n",
                "cli/c.cpp": "auto name = std::filesystem::path(p).filename();\nReopen(x);\n",
                "runs/e.cpp": "auto open = [&](std::string text) { return text; };\nreturn open(\"nothing\");\n",
                "tools/d.cpp": "namespace fs = std::filesystem;\nfs::path folder = fs::path(argv[1]).parent_path();\n",
            },
            "calls named in comments and quoted text": {
                "runs/a.cpp": "// Sleep(50) would block the window; CreateFile(...) is the port's.\n"
                                "/* std::ifstream in(x);\n   system(cmd); */\n"
                                "const char* kText = \"fopen(\\\"x\\\") failed\";\nchar c = '\\'';\n",
            },
            "the files of the allowance": {
                "bench/refpack_bench.cpp": "FILE* pipe = popen(command.c_str(), \"r\");\n",
                "base/testing/fixture_files.h": "std::ifstream in(folder + \"/\" + name, std::ios::binary);\n",
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                self.assertEqual(check(files), (0, []))

    def test_refuses_the_ansi_calls_of_paths_everywhere(self):
        status, faults = check({
            "platform/win/files_win.cpp": "DWORD a = GetFileAttributesA(p);\nHANDLE h = CreateFileW(w, 0, 0, 0, 0, 0, 0);\n",
            "app/win/main_window_win.cpp": "// DragQueryFileA(drop, 0, 0, 0) was the old way.\n"
                                           "UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);\n",
            "tools/testing/kill_win.cpp": "const char* line = GetCommandLineA();\nSetWindowTextA(h, \"ok\");\n",
        })
        self.assertEqual((status, faults), (1, [
            "app/win/main_window_win.cpp:2: DragQueryFileA cannot name a path outside the code page: use DragQueryFileW",
            "platform/win/files_win.cpp:1: GetFileAttributesA cannot name a path outside the code page: use GetFileAttributesW",
            "tools/testing/kill_win.cpp:1: GetCommandLineA cannot name a path outside the code page: use GetCommandLineW",
        ]))

    def test_a_call_through_a_namespace_alias(self):
        status, faults = check({"tools/a.cpp": "namespace fs = std::filesystem;\nvoid F() {\n  fs::create_directories(d);\n}\n"})
        self.assertEqual((status, faults),
                         (1, ["tools/a.cpp:3: std::filesystem on the disk call outside platform/ and *_win/*_posix files"]))

    def test_the_allowance_is_by_exact_path(self):
        status, faults = check({"bench/refpack_bench_more.cpp": "std::system(cmd);\n",
                                "fuzz/refpack_bench.cpp": "std::system(cmd);\n"})
        self.assertEqual(status, 1)
        self.assertEqual(faults, ["bench/refpack_bench_more.cpp:1: system call outside platform/ and *_win/*_posix files",
                                  "fuzz/refpack_bench.cpp:1: system call outside platform/ and *_win/*_posix files"])


if __name__ == "__main__":
    unittest.main()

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


if __name__ == "__main__":
    unittest.main()

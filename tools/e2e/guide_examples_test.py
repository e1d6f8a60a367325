#!/usr/bin/env python3
"""The user guide's command-line examples, run against tarvex-cli on a
synthetic game with the native tools, as a player would type them.

    guide_examples_test.py GUIDE.rst BUILD_DIR PLAYERS_TESTDATA WORK_DIR

Every line of a literal block that starts with the guide's
"...\\QUOR\\BOOT\\tarvex-cli.exe" is run, in the guide's order, from a
folder that stands for the command prompt's (C:\\ and D:\\ are folders of
WORK_DIR, the game's folder C:\\Games\\FIFA 10 a synthetic game; the
prompt's folder holds the files the examples name without a folder):

- an import exits 0, or 3 where the files named include ones the guide
  shows refused, and each refusal line the guide shows is one the program
  prints;
- the players command writes id.txt and says it as the guide quotes it;
- an export, after the imports, exits 0 and saves the boots imported;
- a restore exits 0.

The file names the guide's command-line section gives as boot numbers (and
as no boot number) are imported one at a time and must give those boots
(or be refused for that reason).

Prints each fault and exits 1 when there is one.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

faults = []


def fault(text):
    print(f"FAIL: {text}")
    faults.append(text)


def literal_lines(guide):
    """The indented lines of the guide's literal blocks (after a "::")."""
    lines = guide.split("\n")
    out = []
    inside = False
    indent = 0
    for i, line in enumerate(lines):
        if inside:
            if line.strip() == "":
                continue
            here = len(line) - len(line.lstrip())
            if here > indent:
                out.append(line.strip())
                continue
            inside = False
        if line.rstrip().endswith("::"):
            inside = True
            indent = len(line) - len(line.lstrip())
    return out


def section(guide, title):
    start = guide.index("\n" + title + "\n")
    end = guide.find("\n-----", start + len(title) + 2)
    end = guide.rfind("\n", 0, end) if end >= 0 else len(guide)
    return guide[start:end]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    guide_path, build, testdata, work = sys.argv[1:]
    guide = open(guide_path, encoding="utf-8").read()
    cli = os.path.join(build, "cli", "tarvex-cli")
    tools = os.path.join(build, "tools")
    shutil.rmtree(work, ignore_errors=True)
    drive_c = os.path.join(work, "C")
    drive_d = os.path.join(work, "D")
    game = os.path.join(drive_c, "Games", "FIFA 10")
    prompt = os.path.join(work, "prompt")
    subprocess.run([os.path.join(tools, "tarvex-make-demo"), game], check=True, stdout=subprocess.DEVNULL)
    samples = os.path.join(game, "QUOR", "BOOT", "samples")
    sample = os.path.join(samples, "boot_175.png")
    os.makedirs(prompt)

    def native(text):
        """A Windows path of the guide as this machine's."""
        text = text.replace("C:\\", drive_c + "\\").replace("D:\\", drive_d + "\\")
        return text.replace("\\", "/")

    commands = [line for line in literal_lines(guide) if line.startswith('"...\\QUOR\\BOOT\\tarvex-cli.exe"')]
    # The restores after the imports, the ones that name boots before the
    # one that puts every boot back (each is one a player would type after
    # the imports).
    restores = [line for line in commands if " restore " in line]
    commands = [line for line in commands if " restore " not in line] + \
        sorted(restores, key=lambda line: -len(shlex.split(line.replace("\\", "/"))))
    if len(commands) < 4:
        fault(f"the guide shows {len(commands)} tarvex-cli command lines; it should show the import, "
              "the player list and the restore")
    shown_refusals = [native(line) for line in literal_lines(guide) if re.match(r"^[A-Z]:\\.*: ", line)]
    if not shown_refusals:
        fault("the guide shows no refused file of an import")

    # The files the examples name: each picture a sample, the boot pack's
    # good one 175.png beside the ones the guide shows refused.
    def picture(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy(sample, path)

    for refusal in shown_refusals:
        picture(refusal.split(": ", 1)[0])
    for refusal in shown_refusals:
        folder = os.path.dirname(refusal.split(": ", 1)[0])
        if not os.path.exists(os.path.join(folder, "175.png")):
            picture(os.path.join(folder, "175.png"))
    shutil.copy(os.path.join(testdata, "players_utf16.txt"), os.path.join(prompt, "players.txt"))
    shutil.copy(os.path.join(testdata, "names_utf16.txt"), os.path.join(prompt, "names.txt"))

    for line in commands:
        words = shlex.split(native(line), posix=True)[1:]
        named = words[2:]  # the files and folders an import is given
        if words[0] == "import":
            for word in named:
                path = word.split("=", 1)[-1]
                full = path if os.path.isabs(path) else os.path.join(prompt, path)
                if not os.path.exists(full):
                    picture(full)
            words = words[:2] + ["--tools", tools] + words[2:]
        run = subprocess.run([cli] + words, cwd=prompt, capture_output=True, text=True)
        said = run.stdout + run.stderr
        if words[0] == "import":
            refused = [r for r in shown_refusals if any(r.startswith(w.rstrip("/") + "/") for w in named)]
            expected = 3 if refused else 0
            if run.returncode != expected:
                fault(f"{line}: exit status {run.returncode}, not {expected}:\n{said}")
            for r in refused:
                if r not in run.stderr.split("\n"):
                    fault(f"{line}: the guide shows \"{r}\", the program did not say it:\n{run.stderr}")
        elif words[0] == "players":
            quoted = re.search(r'"(\d+ players written to [^"]*)"', " ".join(guide.split()))
            pattern = re.sub(r"\\d\+|\d+", r"\\d+", re.escape(quoted.group(1))) if quoted else None
            if run.returncode != 0 or not os.path.exists(os.path.join(prompt, "id.txt")):
                fault(f"{line}: exit status {run.returncode}, id.txt not written:\n{said}")
            elif not pattern or not re.fullmatch(pattern, run.stdout.strip()):
                fault(f"{line}: said \"{run.stdout.strip()}\", not what the guide quotes ({pattern})")
        elif words[0] == "export":
            # After the imports: the boots imported come out as pictures.
            folder = words[2]
            saved = sorted(f for f in os.listdir(folder)) if os.path.isdir(folder) else []
            if run.returncode != 0 or "175.png" not in saved:
                fault(f"{line}: exit status {run.returncode}, pictures {saved}:\n{said}")
        elif words[0] == "restore":
            if run.returncode != 0:
                fault(f"{line}: exit status {run.returncode}:\n{said}")
        else:
            fault(f"{line}: a command this test does not know")

    # The names the command-line section gives as boots, one import each.
    cli_section = section(guide, "Importing from the command line")
    paragraph = " ".join(cli_section.split())
    claims = []
    given = re.search(r"((?:``[^`]+``,? (?:and )?)+)are all boot (-?\d+)", paragraph)
    if given:
        claims += [(name, given.group(2)) for name in re.findall(r"``([^`]+)``", given.group(1))]
    for name, boot in re.findall(r"``([^`]+)`` is boot (-?\d+)", paragraph):
        claims.append((name, boot))
    nameless = re.search(r"a name that gives no boot number \(([^)]*(?:\([^)]*\)[^)]*)*)\)", paragraph)
    if nameless:
        claims += [(name, None) for name in re.findall(r"``([^`]+)``", nameless.group(1))]
    if len(claims) < 4:
        fault(f"the command-line section gives {len(claims)} file names with their boots; this test finds none")
    for n, (name, boot) in enumerate(claims):
        path = os.path.join(work, "names", str(n), name)
        picture(path)
        if name.lower().endswith(".bmp"):
            subprocess.run(["/usr/bin/python3", "-c", "import sys; from PIL import Image; "
                            "Image.open(sys.argv[1]).save(sys.argv[2], 'BMP')", sample, path], check=True)
        run = subprocess.run([cli, "import", game, "--tools", tools, path], capture_output=True, text=True)
        if boot is not None:
            if run.returncode != 0 or not run.stdout.startswith(f"{boot}: {path}\n"):
                fault(f"the guide says {name} is boot {boot}; the import said:\n{run.stdout}{run.stderr}")
        elif f"{path}: its name gives no boot number" not in run.stderr.split("\n") or run.returncode != 1:
            fault(f"the guide says {name} gives no boot number; the import said:\n{run.stdout}{run.stderr}")

    if faults:
        print(f"{len(faults)} fault(s) in the guide's command-line examples")
        sys.exit(1)
    print(f"the guide's {len(commands)} command lines and {len(claims)} file names are what the program does")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""assets/ is what tools/content/make_assets.py makes: the generator is run into a
fresh temporary folder and the two trees must hold the same files, byte for byte.
A hand edit of assets/ (lost at the next run of the generator) or a generator
change committed without its regenerated data fails here, naming the files."""
import filecmp
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
GENERATOR = os.path.join(ROOT, "tools", "content", "make_assets.py")
# Files in assets/ that the generator does not write (kept by hand).
HAND_WRITTEN = {"README.md"}


def files(root):
    out = set()
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for n in names:
            if n.startswith(".") or n.endswith(".pyc"):
                continue
            out.add(os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/"))
    return out


def main():
    with tempfile.TemporaryDirectory(prefix="ktq-assets-") as tmp:
        run = subprocess.run([sys.executable, GENERATOR, tmp], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"FAIL: make_assets.py exited {run.returncode}:\n{run.stdout}{run.stderr}")
            return 1
        made, shipped = files(tmp), files(ASSETS) - HAND_WRITTEN
        faults = [f"only in assets/: {p}" for p in sorted(shipped - made)]
        faults += [f"made but not in assets/: {p}" for p in sorted(made - shipped)]
        for p in sorted(made & shipped):
            if not filecmp.cmp(os.path.join(tmp, p), os.path.join(ASSETS, p), shallow=False):
                faults.append(f"differs from what the generator makes: assets/{p}")
    for f in faults:
        print("FAIL:", f)
    if faults:
        print("run `python3 tools/content/make_assets.py` and commit the generator with its output")
    print("assets reproduced:", "ok" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The include-order check (scripts/check-layers.py): the source tree is clean, and
on a fixture tree (tests/fixtures/layers) it names exactly the planted includes that
run against the order, passing the ones that run downwards or sideways from web to
tools."""
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers.py")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


def main():
    failures = []
    tree = run(ROOT)
    if tree.returncode != 0:
        failures.append("the source tree has includes against the layer order:\n" + tree.stdout)

    fixture = run(os.path.join(ROOT, "tests", "fixtures", "layers"))
    named = sorted(line.split(": ", 1)[0] for line in fixture.stdout.splitlines())
    want = ["core/Core.cpp:3", "gameplay/Play.cpp:3", "tools/Tool.cpp:2"]
    if fixture.returncode != 1 or named != want:
        failures.append(f"fixture: exit {fixture.returncode}, named {named}, want exit 1 and {want}\n{fixture.stdout}")

    if run(os.path.join(ROOT, "no-such-folder")).returncode != 2:
        failures.append("a missing folder is not a usage error")

    for f in failures:
        print("FAIL:", f)
    print("check-layers:", "ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

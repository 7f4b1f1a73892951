#!/usr/bin/env python3
"""The include-order check (scripts/check-layers.py): the source tree is clean, and
on a fixture tree (tests/fixtures/layers) it names exactly the planted includes that
run against the order, passing the ones that run downwards or sideways from web to
tools."""
import os
import sys

from script_test_support import ROOT, common_failures, report, runner

run = runner("check-layers.py")


def main():
    failures = common_failures(run, "the source tree has includes against the layer order")

    fixture = run(os.path.join(ROOT, "tests", "fixtures", "layers"))
    named = sorted(line.split(": ", 1)[0] for line in fixture.stdout.splitlines())
    want = ["core/Core.cpp:3", "gameplay/Play.cpp:3", "tools/Tool.cpp:2"]
    if fixture.returncode != 1 or named != want:
        failures.append(f"fixture: exit {fixture.returncode}, named {named}, want exit 1 and {want}\n{fixture.stdout}")

    return report("check-layers", failures)


if __name__ == "__main__":
    sys.exit(main())

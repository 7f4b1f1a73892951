#!/usr/bin/env python3
"""The component-header check (scripts/check-component-headers.py): the source tree
is clean, and on a fixture tree (tests/fixtures/component-headers) it names exactly
the planted component headers that reach <nlohmann/json.hpp> (directly, and through
a component base and a relative include), passing a component that names JSON by
its forward declaration, a plain header, and a component above the checked layers."""
import os
import sys

from script_test_support import ROOT, common_failures, report, runner

run = runner("check-component-headers.py")


def main():
    failures = common_failures(run, "component headers of the source tree reach the full JSON header")

    fixture = run(os.path.join(ROOT, "tests", "fixtures", "component-headers"))
    lines = fixture.stdout.splitlines()
    named = sorted(line.split(": ", 1)[0] for line in lines)
    want = ["gameplay/Derived.h", "hud/Direct.h"]
    chain = "gameplay/Derived.h:5 -> kits/base/Middle.h:2 -> engine/Values.h:2 -> <nlohmann/json.hpp>"
    if fixture.returncode != 1 or named != want or not any(chain in line for line in lines):
        failures.append(f"fixture: exit {fixture.returncode}, named {named}, want exit 1, {want} and the "
                        f"chain {chain}\n{fixture.stdout}")

    return report("check-component-headers", failures)


if __name__ == "__main__":
    sys.exit(main())

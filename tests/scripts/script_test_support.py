"""What the tests of the source-tree checks (scripts/check-*.py) share: the
repository root, running a check as the build runs it, the cases every check must
pass (the source tree clean, a missing folder a usage error) and the report."""
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def runner(script):
    """A function running scripts/<script> with its arguments; answers the finished process."""
    path = os.path.join(ROOT, "scripts", script)
    return lambda *args: subprocess.run([sys.executable, path, *args], capture_output=True, text=True)


def common_failures(run, dirty):
    """The shared cases' failures: `dirty` describes a source tree the check faults."""
    failures = []
    tree = run(ROOT)
    if tree.returncode != 0:
        failures.append(f"{dirty}:\n{tree.stdout}")
    if run(os.path.join(ROOT, "no-such-folder")).returncode != 2:
        failures.append("a missing folder is not a usage error")
    return failures


def report(name, failures):
    for f in failures:
        print("FAIL:", f)
    print(f"{name}:", "ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0

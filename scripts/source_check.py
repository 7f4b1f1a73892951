"""The command line the source-tree checks share (scripts/check-*.py): one optional
argument, the source root (the repository by default); prints each fault on its own
line and exits 1 when there is any, 0 when clean, 2 on a usage error."""
import os
import sys


def run(name, doc, check, argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(doc.strip(), file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(root):
        print(f"{name}: {root}: not a folder", file=sys.stderr)
        return 2
    faults = check(root)
    for f in faults:
        print(f)
    return 1 if faults else 0

"""The command line the source-tree checks share (scripts/check-*.py): one optional
argument, the source root (the repository by default); prints each fault on its own
line and exits 1 when there is any, 0 when clean, 2 on a usage error; and the walk
of the source folders they read."""
import os
import sys


def source_files(root, folders, suffixes):
    """(relative path with /, full path) of each file below `folders` of `root` whose
    name ends with one of `suffixes`, folder by folder in sorted order, skipping
    node_modules."""
    for top in folders:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d != "node_modules")
            for name in sorted(files):
                if name.endswith(suffixes):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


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

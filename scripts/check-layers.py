#!/usr/bin/env python3
"""Checks that includes run only downwards through the layers of the source tree.

The layers, lowest first: engine < kits < core < ads < gameplay < hud < menu < app
< tools, web. A file may include files of its own layer and of the layers below;
tools/ and web/ sit side by side on top (web's test build links the tools' bot, so
web may include tools, not the other way). Tests, benchmarks and the fuzz target
may include anything. Prints one line per include that runs against the order,
`<file>:<line>: ...`, and exits 1 when there is any; 0 when clean, 2 on a usage
error.

    python3 scripts/check-layers.py [source-root]
"""
import os
import re
import sys

import source_check

ORDER = ["engine", "kits", "core", "ads", "gameplay", "hud", "menu", "app", "tools", "web"]
RANK = {name: i for i, name in enumerate(ORDER)}
RANK["web"] = RANK["tools"]
# Includes allowed between layers of the same rank: (from, to).
SIDEWAYS = {("web", "tools")}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(relative_path):
    top = relative_path.replace(os.sep, "/").split("/", 1)[0]
    return top if top in RANK else None


def allowed(source_layer, target_layer):
    if source_layer == target_layer:
        return True
    if RANK[target_layer] < RANK[source_layer]:
        return True
    return RANK[target_layer] == RANK[source_layer] and (source_layer, target_layer) in SIDEWAYS


def check(root):
    faults = []
    for relative, path in source_check.source_files(root, ORDER, SOURCE_SUFFIXES):
        layer = layer_of(relative)
        folder = os.path.dirname(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if target.startswith("../") or "/../" in target:
                    # Resolve a relative include to see where it lands.
                    target = os.path.relpath(os.path.normpath(os.path.join(folder, target)), root)
                target_layer = layer_of(target)
                if target_layer is None or allowed(layer, target_layer):
                    continue
                faults.append(
                    f"{relative}:{number}: {layer}/ includes \"{m.group(1)}\" of {target_layer}/, "
                    f"a layer above it (order: {' < '.join(ORDER[:-2])} < tools, web)"
                )
    return faults


if __name__ == "__main__":
    sys.exit(source_check.run("check-layers", __doc__, check, sys.argv))

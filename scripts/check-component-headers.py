#!/usr/bin/env python3
"""Checks that no header declaring a component reaches the full JSON library.

Every .cpp that adds or describes a component includes its header, so the full
<nlohmann/json.hpp> there would be parsed by most of the build (and a change to a
core engine header would recompile all of it slowly). Component headers, and every
header they include directly or through others, name JSON with
<nlohmann/json_fwd.hpp> only; the full header belongs in .cpp files.

A component header is a header of engine/, kits/, core/, ads/, gameplay/, hud/ or
menu/ declaring a class derived from eng::Component, directly or through other
component classes. Quoted includes are followed from the source root, then from
the including file's folder. Prints one line per component header that reaches
<nlohmann/json.hpp>, `<header>: ...` with the chain of includes, and exits 1 when
there is any; 0 when clean, 2 on a usage error.

    python3 scripts/check-component-headers.py [source-root]
"""
import os
import re
import sys

import source_check

LAYERS = ["engine", "kits", "core", "ads", "gameplay", "hud", "menu"]
# Folders whose headers may be included by component headers.
SEARCHED = LAYERS + ["app", "tools", "web"]
FULL_JSON = "nlohmann/json.hpp"
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.M)
# `struct Name : bases {` / `class Name final : public Base<...> {`
CLASS = re.compile(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?:(?!:)\s*([^{;()]*)\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def read_sources(root):
    sources = {}
    for relative, path in source_check.source_files(root, SEARCHED, (".h", ".hpp", ".inl")):
        with open(path, encoding="utf-8", errors="replace") as f:
            sources[relative] = f.read()
    return sources


def base_names(bases):
    # "public eng::Component, private Foo<int>" -> {"Component", "Foo"}
    names = set()
    for b in bases.split(","):
        words = b.split("<", 1)[0].split()
        if words:
            names.add(words[-1].split("::")[-1])
    return names


def component_headers(sources):
    classes = {}  # header -> [(class, base names)]
    for path, text in sources.items():
        classes[path] = [(n, base_names(b)) for n, b in CLASS.findall(COMMENT.sub("", text))]
    components = {"Component"}
    grew = True
    while grew:
        grew = False
        for declared in classes.values():
            for name, bases in declared:
                if name not in components and bases & components:
                    components.add(name)
                    grew = True
    return sorted(
        path
        for path, declared in classes.items()
        if path.split("/", 1)[0] in LAYERS and any(bases & components for _, bases in declared)
    )


def includes(path, sources):
    """(line, target) of each include of `path`: a source path, or <name> for a system header."""
    text = sources[path]
    found = []
    for m in INCLUDE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        kind, target = m.group(1), m.group(2)
        if kind == "<":
            found.append((line, "<" + target + ">"))
            continue
        near = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
        for candidate in (target, near):
            if candidate in sources:
                found.append((line, candidate))
                break
    return found


def chain_to_json(header, sources):
    """The include chain from `header` to the full JSON header, or None."""
    seen = {header}
    queue = [[(header, 0)]]
    while queue:
        chain = queue.pop(0)
        for line, target in includes(chain[-1][0], sources):
            if target == "<" + FULL_JSON + ">":
                return chain + [(target, line)]
            if target in seen or target.startswith("<"):
                continue
            seen.add(target)
            queue.append(chain + [(target, line)])
    return None


def check(root):
    sources = read_sources(root)
    faults = []
    for header in component_headers(sources):
        chain = chain_to_json(header, sources)
        if not chain:
            continue
        # Each step is `file:line` of the include that leads to the next one.
        steps = " -> ".join(f"{chain[i][0]}:{chain[i + 1][1]}" for i in range(len(chain) - 1))
        faults.append(
            f"{header}: declares a component but reaches <{FULL_JSON}> ({steps} -> <{FULL_JSON}>); "
            f"headers a component includes use <nlohmann/json_fwd.hpp>"
        )
    return faults


if __name__ == "__main__":
    sys.exit(source_check.run("check-component-headers", __doc__, check, sys.argv))

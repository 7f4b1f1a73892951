"""Readable JSON for the designer data: short arrays and objects stay on one line,
longer ones break with two-space indentation, so generated files diff well and read
like hand-written ones."""

import json

WIDTH = 110


def _flat(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def dumps(value, level=0, column=0):
    """`level` is the nesting depth (indentation), `column` where the value starts."""
    flat = _flat(value)
    if column + len(flat) <= WIDTH or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = "  " * (level + 1)
    end = "  " * level
    if isinstance(value, list):
        if all(not isinstance(x, (list, dict)) for x in value):
            # A list of plain values wraps like text.
            lines, line = [], ""
            for x in value:
                item = _flat(x) + ", "
                if line and len(pad) + len(line) + len(item) > WIDTH:
                    lines.append(line.rstrip(", "))
                    line = ""
                line += item
            lines.append(line.rstrip(", "))
            return "[\n" + ",\n".join(pad + l for l in lines) + "\n" + end + "]"
        items = [pad + dumps(x, level + 1, len(pad)) for x in value]
        return "[\n" + ",\n".join(items) + "\n" + end + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(pad + key + dumps(v, level + 1, len(pad) + len(key)))
    return "{\n" + ",\n".join(items) + "\n" + end + "}"


def write(path, value):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(value) + "\n")

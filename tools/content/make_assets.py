#!/usr/bin/env python3
"""Writes the shipped game's designer data under assets/: the build list, the menu
scene, the level scenes, the enemy and pickup templates, the level definitions, the
shop weapons, the promotion list and the small sounds and sprites they name.

    python3 tools/content/make_assets.py [assets-folder]

Run it after changing anything in this folder, then `ktq validate`. The output is
deterministic, so a re-run changes only what the edit changed."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import jsonfmt  # noqa: E402
import levels  # noqa: E402
import media  # noqa: E402
from layouts import LAYOUTS  # noqa: E402
from level_scene import level_scene  # noqa: E402
from menu_scene import menu_scene, promo_data  # noqa: E402
from templates import WEAPONS, all_templates, shop_asset  # noqa: E402


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                "..", "assets")
    root = os.path.normpath(root)

    written = set(media.SOUNDS) | set(media.SPRITES)

    def out(rel, value):
        written.add(rel)
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        jsonfmt.write(path, value)

    media.write_all(root)

    level_paths = []
    for i in range(levels.LEVEL_COUNT):
        rel = "data/levels/level%02d.json" % (i + 1)
        out(rel, levels.asset(levels.definition(i)))
        level_paths.append(rel)
    for k, w in enumerate(WEAPONS):
        out("data/shop/%s.json" % w["key"], shop_asset(w))
    out("data/promo/games.json", promo_data())
    for rel, t in all_templates().items():
        out(rel, t)

    scenes = ["scenes/menu.json"]
    out("scenes/menu.json", menu_scene(level_paths, len(LAYOUTS)))
    for n, (name, layout) in enumerate(LAYOUTS):
        test_rel = "data/levels/test/%s.json" % name.lower()
        out(test_rel, levels.asset(levels.test_definition(n + 1)))
        rel = "scenes/%s.json" % name.lower()
        out(rel, level_scene(name, layout(), test_rel, tutorial=(n == 0)))
        scenes.append(rel)
    out("build.json", {"scenes": scenes})

    # Files left from an earlier run that this one no longer makes: named, not deleted.
    for folder in ("scenes", "templates", "data", "sounds", "sprites"):
        for base, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                rel = os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/")
                if rel not in written:
                    print("make_assets: warning: %s is not made by this generator (left as it is)" % rel)


if __name__ == "__main__":
    main()

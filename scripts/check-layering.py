#!/usr/bin/env python3
"""Checks every `#include "..."` of the tree against the layering rules; the CTest test `layering`.

Usage: check-layering.py [SOURCE_ROOT]   (default: the folder above this script)

Includes are written from the source root ("engine/core/scene.h"), and every target has the root on
its include path, so the build itself cannot stop a layer from reaching one above it. This script
does. It fails, listing each offending line, on:

  - an include of a folder that the including folder may not use (the table below);
  - an include of device/ from anywhere but the program (app/) and the programs beside the layers
    (bench/, fuzz/): the phone's side is linked in, never included;
  - an include of a header under a `detail/` folder from outside its own layer. A header's layer is
    its top-level folder: engine/core/detail/x.h may be included from anywhere under engine/
    (engine/routine/ too), and from nothing outside engine/. game/ and game_ads/ are separate
    top-level folders, so neither includes the other's detail/ headers;
  - an include between two sub-folders of game/ whose direction is not listed in game/README.md
    ("Directions between sub-folders"). Files directly in game/ and the sub-folders' own includes
    are not affected;
  - an include that is not written from the source root, or a C++ source in a top-level folder
    that the table does not know.
"""

import os
import re
import sys

# The architecture's dependency table (the design notes, "Layers and folders"): for each top-level
# folder, the other top-level folders its code may include. A folder may always include itself.
# Layers that have no code yet are listed too, so their first include is checked like any other.
LAYERS = [
    "engine",
    "framework",
    "privacy",
    "assets",
    "crosspromo",
    "sdk",
    "toolkit",
    "game",
    "game_ads",
    "render",
    "device",
    "app",
]
EVERY_LAYER = list(LAYERS)
MAY_USE = {
    "engine": [],
    "framework": ["engine"],
    "privacy": ["framework", "engine"],
    "assets": ["framework", "engine"],
    "crosspromo": ["assets", "privacy", "framework", "engine"],
    "sdk": ["crosspromo", "privacy", "framework", "engine"],
    "toolkit": ["engine"],
    # game and game_ads are one library (the overlay builds ad requests, the ad behaviours grant
    # progress): each may use the other and what the other may use.
    "game": ["game_ads", "sdk", "crosspromo", "toolkit", "framework", "engine"],
    "game_ads": ["game", "sdk", "crosspromo", "toolkit", "framework", "engine"],
    # The front-end draws any scene and knows nothing of the game.
    "render": ["engine"],
    # The phone's side implements the native classes and the outside-SDK contracts they declare.
    "device": ["engine", "framework"],
    "app": EVERY_LAYER,
    # Programs beside the layers.
    "bench": EVERY_LAYER,
    "fuzz": EVERY_LAYER,
}
# Who may include device/ at all: the program and the programs beside the layers.
DEVICE_USERS = {"device", "app", "bench", "fuzz"}

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".inc", ".ipp")
SKIPPED_TOP = {"resources", "docs", "scripts", "cmake"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')

GAME_README = os.path.join("game", "README.md")
GAME_SECTION = "Directions between sub-folders"


def source_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if not os.path.isdir(path) or top.startswith(".") or top.startswith("build") or top in SKIPPED_TOP:
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def game_directions(root):
    """The allowed (from, to) pairs of game/ sub-folders: the table rows of the README's section."""
    path = os.path.join(root, GAME_README)
    if not os.path.exists(path):
        return None
    allowed, inside, found = set(), False, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                inside = line.lstrip("#").strip() == GAME_SECTION
                found = found or inside
                continue
            if not inside or not line.startswith("|"):
                continue
            cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
            if len(cells) < 2 or cells[0] in ("sub-folder", "") or set(cells[0]) <= {"-", ":"}:
                continue
            for target in re.split(r"[,\s]+", cells[1]):
                target = target.strip("`")
                if target and target != "—":
                    allowed.add((cells[0], target))
    return allowed if found else None


def has_detail(path):
    return "detail" in path.split("/")[:-1]


def check(root):
    problems, used_directions = [], set()
    directions = game_directions(root)
    if directions is None:
        problems.append(f'{GAME_README}: no section "{GAME_SECTION}" listing the allowed directions between game/ sub-folders')
        directions = set()
    files = includes = 0
    for rel in source_files(root):
        files += 1
        layer = rel.split("/")[0]
        if layer not in MAY_USE:
            problems.append(f"{rel}: top-level folder '{layer}/' is not in the layer table")
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, target = m.group(1) == '"', m.group(2).strip()
            top = target.split("/")[0]
            if top not in MAY_USE:
                # System and third-party headers; a quoted one must not be a path relative to the file.
                beside = os.path.join(root, os.path.dirname(rel), target)
                if quoted and os.path.exists(beside):
                    problems.append(f'{rel}:{number}: "{target}" is relative to the file; write it from the source root')
                continue
            includes += 1
            where = f'{rel}:{number}: includes "{target}"'
            if not os.path.exists(os.path.join(root, target)):
                problems.append(f"{where}: no such file under the source root")
                continue
            if top != layer:
                if top == "device" and layer not in DEVICE_USERS:
                    problems.append(f"{where}: nothing below device includes device/ (the program links it in)")
                    continue
                if top not in MAY_USE[layer]:
                    problems.append(f"{where}: {layer}/ may not use {top}/ (it may use: {', '.join(MAY_USE[layer]) or 'nothing of ours'})")
                    continue
                if has_detail(target):
                    problems.append(f"{where}: a detail/ header is internal to {top}/")
                    continue
            if layer == "game" and top == "game":
                a, b = rel.split("/"), target.split("/")
                if len(a) > 2 and len(b) > 2 and a[1] != b[1]:
                    used_directions.add((a[1], b[1]))
                    if (a[1], b[1]) not in directions:
                        problems.append(f"{where}: game/{a[1]} -> game/{b[1]} is not an allowed direction in {GAME_README}")
    for a, b in sorted(directions - used_directions):
        print(f"layering: note: {GAME_README} allows game/{a} -> game/{b}, which no include uses any more")
    return files, includes, problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files, includes, problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} problem(s) with the layering rules")
        return 1
    print(f"layering: {files} files, {includes} includes of our own, all within the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())

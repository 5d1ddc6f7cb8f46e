#!/usr/bin/env python3
"""Reads the include lines of src/ as a graph of its folders and fails on a circle, on an
include of src/core from outside it, and on src/model or src/support reaching above their
floor. Prints the graph, bottom up."""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/', re.MULTILINE)
FLOOR_RULES = {"model": set(), "support": {"model"}}


def folder_graph(src):
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    uses = {folder: set() for folder in folders}
    for path in src.rglob("*"):
        if path.is_file() and path.suffix in (".h", ".cpp", ".c", ".in", ".rc"):
            folder = path.relative_to(src).parts[0]
            if folder in uses:
                text = path.read_text(errors="replace")
                uses[folder] |= {used for used in INCLUDE.findall(text) if used in folders and used != folder}
    return uses


def circle(uses):
    """One circle as a list of folders, or None."""
    state, path = {}, []

    def visit(folder):
        state[folder] = "open"
        path.append(folder)
        for used in sorted(uses[folder]):
            if state.get(used) == "open":
                return path[path.index(used):] + [used]
            if used not in state and (found := visit(used)):
                return found
        path.pop()
        state[folder] = "done"
        return None

    for folder in sorted(uses):
        if folder not in state and (found := visit(folder)):
            return found
    return None


def bottom_up(uses):
    order, placed = [], set()
    while len(order) < len(uses):
        ready = sorted(f for f in uses if f not in placed and uses[f] <= placed)
        order += ready
        placed |= set(ready)
    return order


def main():
    uses = folder_graph(Path(sys.argv[1]))
    faults = []
    for folder, allowed in FLOOR_RULES.items():
        if extra := uses.get(folder, set()) - allowed:
            faults.append(f"{folder} includes {', '.join(sorted(extra))}")
    faults += [f"{folder} includes core" for folder in sorted(uses) if folder != "core" and "core" in uses[folder]]
    if found := circle(uses):
        faults.append("circle: " + " -> ".join(found))
    else:
        for folder in bottom_up(uses):
            print(f"{folder}: {' '.join(sorted(uses[folder])) or '-'}")
    for fault in faults:
        print(f"FAULT {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

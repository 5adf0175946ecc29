#!/usr/bin/env python3
"""Fails on an #include that crosses folders against the README's layout table.

The table's rows name a source folder (`src/NAME`) and, in the "May include" column, the
folders its files may include from; a folder always includes from itself. Every
`#include "folder/..."` under src/ is checked, and each edge the
table does not allow is printed with its file and line. A file directly in src/ or in a
folder without a row is a fault too, so a new folder cannot slip past the rule.

Usage: check_layout.py [SOURCE_ROOT]   (the folder holding README.md and src/)
"""
import pathlib
import re
import sys

ROW = re.compile(r"^\|\s*`src/([a-z_]+)`\s*\|.*\|\s*([^|]*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def allowed_edges(readme):
    rules = {}
    in_layout = False
    for line in readme.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_layout = line.strip() == "## Layout"
            continue
        if not in_layout:
            continue
        m = ROW.match(line)
        if m:
            rules[m.group(1)] = set(re.findall(r"`([a-z_]+)`", m.group(2))) | {m.group(1)}
    return rules


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rules = allowed_edges(root / "README.md")
    if not rules:
        print("check_layout: no layout table with a 'May include' column in README.md")
        return 1
    faults = []
    src = root / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src)
        if len(rel.parts) < 2:
            faults.append(f"{path.relative_to(root)}: lies in no folder of src/; give it one with a row in the layout table")
            continue
        folder = rel.parts[0]
        if folder not in rules:
            faults.append(f"{path.relative_to(root)}: folder src/{folder} has no row in the README's layout table")
            continue
        for number, text in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(text)
            if m and m.group(1) in rules and m.group(1) not in rules[folder]:
                faults.append(f"{path.relative_to(root)}:{number}: src/{folder} may not include {m.group(1)}/ ({text.strip()})")
    for fault in faults:
        print(fault)
    print(f"check_layout: {len(faults)} edge(s) against the layout table")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

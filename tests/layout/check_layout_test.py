#!/usr/bin/env python3
"""The layout checker on small trees of its own: it must name each wrong edge by file and
line, and pass a tree that keeps the table, or the real tree's check proves nothing."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).with_name("check_layout.py")

README = """# A game

## Layout

| Folder | What lives there | May include |
|---|---|---|
| `src/low` | the base | — |
| `src/high` | built on the base | `low` |
| `data/` | assets |  |

## Elsewhere

| `src/low` | a table outside the layout section must not widen the rule | `high` |
"""


def make_tree(root, files):
    (root / "README.md").write_text(README, encoding="utf-8")
    for name, text in files.items():
        path = root / "src" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def run_checker(root):
    result = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)
    return result.returncode, result.stdout


class CheckLayoutTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_table_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, {
                "low/base.h": '#pragma once\n#include "low/other.h"\n#include <vector>\n',
                "high/top.cpp": '#include "high/top.h"\n#  include "low/base.h"\n#include "glm/vec2.hpp"\n',
            })
            code, out = run_checker(root)
            self.assertEqual(code, 0, out)

    def test_each_wrong_edge_is_named_by_file_and_line(self):
        cases = {
            "low/base.cpp": ('#include "low/base.h"\n#include "high/top.h"\n', "src/low/base.cpp:2: src/low may not include high/"),
            "stray.cpp": ('#include "low/base.h"\n', "src/stray.cpp: lies in no folder"),
            "extra/thing.h": ('#include "low/base.h"\n', "src/extra/thing.h: folder src/extra has no row"),
        }
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, {name: text for name, (text, _) in cases.items()})
            code, out = run_checker(root)
            self.assertEqual(code, 1, out)
            for name, (_, expected) in cases.items():
                with self.subTest(file=name):
                    self.assertIn(expected, out)
            self.assertIn("3 edge(s)", out)

    def test_a_readme_without_the_column_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, {"low/base.h": "#pragma once\n"})
            (root / "README.md").write_text("# A game\n\n## Layout\n\n| Folder | What |\n|---|---|\n", encoding="utf-8")
            code, out = run_checker(root)
            self.assertEqual(code, 1, out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The coverage tool's lists (tools/coverage_lists.py), read from a small
made-up export of llvm-cov and a small made-up source tree; the expected
lists are worked by hand from them."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "coverage_lists.py")
# The demangler the lists are read with (ctest gives the one it found).
DEMANGLER = os.environ.get("COVERAGE_LISTS_DEMANGLER", "c++filt")

ENEMY_SOURCE = """namespace {

bool timer_ends(unsigned char& timer)
{
    return --timer == 0;
}

}

void walk(unsigned short enemy)
{
    if (distance_x(enemy) < 128) step(enemy);
    if (flags(enemy)) step(enemy);
}

void never(unsigned short enemy)
{
    step(enemy);
}

template <int count>
constexpr int table(const int (&entries)[count])
{
    return count;
}

constexpr int sum(int a, int b)
{
    return a + b;
}
"""

SOUND_SOURCE = """void play()
{
}
"""


def function(root, name, path, line, count, branches=()):
    return {"name": name, "count": count, "filenames": [os.path.join(root, path)],
            "regions": [[line, 1, line + 2, 2, count, 0, 0, 0]], "branches": [list(b) for b in branches]}


def summary(lines, branches):
    return {"lines": {"count": lines[1], "covered": lines[0]},
            "branches": {"count": branches[1], "covered": branches[0]}}


def export(root, counts, branches, enemy_summary):
    """An export in llvm-cov's JSON shape: the routines' counts, the
    branches' counts of each way ((timer, distance, flags)), the enemy
    file's line and branch summary."""
    timer, distance, flags = branches
    functions = [
        function(root, "made_up.cpp:_ZN12_GLOBAL__N_110timer_endsERh", "game/enemies/made_up.cpp", 4,
                 counts["timer_ends"], [[5, 12, 5, 24, *timer, 0, 0, 4]]),
        function(root, "_Z4walkt", "game/enemies/made_up.cpp", 11, counts["walk"],
                 [[12, 9, 12, 32, *distance, 0, 0, 4], [13, 9, 13, 21, *flags, 0, 0, 4]]),
        function(root, "_Z5nevert", "game/enemies/made_up.cpp", 17, counts["never"]),
        function(root, "_Z5tableILi3EEiRAT__Ki", "game/enemies/made_up.cpp", 23, counts["table"]),
        function(root, "_Z3sumii", "game/enemies/made_up.cpp", 28, counts["sum"]),
        function(root, "_Z4playv", "sound/made_up.cpp", 2, counts["play"]),
        # Not of game/ or sound/: in no list.
        function(root, "_Z6unseenv", "tests/made_up_test.cpp", 1, 0),
    ]
    files = [
        {"filename": os.path.join(root, "game/enemies/made_up.cpp"), "summary": enemy_summary},
        {"filename": os.path.join(root, "sound/made_up.cpp"),
         "summary": summary((2, 2) if counts["play"] else (0, 2), (0, 0))},
    ]
    return {"data": [{"files": files, "functions": functions}], "type": "llvm.coverage.json.export"}


class CoverageLists(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        for path, text in [("game/enemies/made_up.cpp", ENEMY_SOURCE), ("sound/made_up.cpp", SOUND_SOURCE)]:
            os.makedirs(os.path.join(self.root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
                f.write(text)
        self.output = os.path.join(self.root, "out")
        os.makedirs(self.output)

    def tearDown(self):
        self.folder.cleanup()

    def run_lists(self, with_tests=True):
        runs = []
        if with_tests:
            runs.append(("--tests", export(
                self.root, {"timer_ends": 5, "walk": 3, "never": 0, "table": 0, "sum": 2, "play": 1},
                ((4, 1), (3, 0), (2, 1)), summary((7, 10), (3, 4)))))
        runs.append(("--long-runs", export(
            self.root, {"timer_ends": 2, "walk": 1, "never": 0, "table": 0, "sum": 0, "play": 0},
            ((0, 2), (1, 0), (0, 1)), summary((5, 10), (2, 4)))))
        arguments = [sys.executable, SCRIPT, "--source-root", self.root, "--output", self.output,
                     "--demangler", DEMANGLER]
        for option, data in runs:
            path = os.path.join(self.root, option.strip("-") + ".json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(data, f)
            arguments += [option, path]
        return subprocess.run(arguments, capture_output=True, text=True, check=True).stdout

    def read(self, name):
        with open(os.path.join(self.output, name), encoding="utf-8") as f:
            return f.read()

    def test_routines_no_run_reaches_are_listed_by_folder_and_compile_time_ones_left_out(self):
        printed = self.run_lists()
        by_tests = ("Routines that no test runs: 1\n"
                    "(left out: 1 constexpr routines that no test runs, the compiler evaluating them)\n"
                    "\n"
                    "game/enemies: 1 of 4\n"
                    "  never(unsigned short)  game/enemies/made_up.cpp:17\n"
                    "\n"
                    "sound: 0 of 1\n")
        # The constexpr routine that a test runs is one the long runs miss.
        by_long_runs = ("Routines that the long runs with kept references do not run: 3\n"
                        "(left out: 1 constexpr routines that no test runs, the compiler evaluating them)\n"
                        "\n"
                        "game/enemies: 2 of 4\n"
                        "  never(unsigned short)  game/enemies/made_up.cpp:17\n"
                        "  sum(int, int)  game/enemies/made_up.cpp:28\n"
                        "\n"
                        "sound: 1 of 1\n"
                        "  play()  sound/made_up.cpp:2\n")
        self.assertEqual(self.read("unrun_by_tests.txt"), by_tests)
        self.assertEqual(self.read("unrun_by_long_runs.txt"), by_long_runs)
        self.assertIn(by_tests, printed)
        self.assertIn(by_long_runs, printed)
        self.assertEqual(self.read("unrun-enemies.txt"), "never(unsigned short)  game/enemies/made_up.cpp:17\n")
        self.assertEqual(self.read("unrun-sound.txt"), "")

    def test_each_folder_has_its_shares_of_lines_and_branches_of_both_runs(self):
        self.run_lists()
        rows = [re.split(r"\s{2,}", line.strip()) for line in self.read("shares.txt").splitlines()[1:]]
        self.assertEqual(rows, [
            ["folder", "routines", "unrun (tests)", "lines (tests)", "branches (tests)", "unrun (long runs)",
             "lines (long runs)", "branches (long runs)"],
            ["game/enemies", "4", "1", "70.0% (7/10)", "75.0% (3/4)", "2", "50.0% (5/10)", "50.0% (2/4)"],
            ["sound", "1", "0", "100.0% (2/2)", "-", "1", "0.0% (0/2)", "-"],
        ])

    def test_branches_the_long_runs_take_one_way_name_their_condition(self):
        self.run_lists()
        timer = "game/enemies/made_up.cpp:5  only false  --timer == 0  [timer]  in timer_ends(unsigned char&)\n"
        distance = ("game/enemies/made_up.cpp:12  only true  distance_x(enemy) < 128  [distance, comparison]"
                    "  in walk(unsigned short)\n")
        flags = "game/enemies/made_up.cpp:13  only false  flags(enemy)  [-]  in walk(unsigned short)\n"
        self.assertEqual(self.read("one-way-branches-all-enemies.txt"), timer + distance + flags)
        self.assertEqual(self.read("one-way-branches-enemies.txt"), timer + distance)
        self.assertEqual(self.read("one-way-branches-bosses.txt"), "")

    def test_without_the_tests_profile_only_the_long_runs_lists_come(self):
        printed = self.run_lists(with_tests=False)
        self.assertNotIn("no test runs:", printed)
        self.assertFalse(os.path.exists(os.path.join(self.output, "unrun_by_tests.txt")))
        # Without the tests' profile, a constexpr routine the long runs do
        # not run is taken as one the compiler evaluates.
        self.assertIn("game/enemies: 1 of 3\n  never(unsigned short)  game/enemies/made_up.cpp:17\n",
                      self.read("unrun_by_long_runs.txt"))
        self.assertIn("(left out: 2 constexpr routines", self.read("unrun_by_long_runs.txt"))


if __name__ == "__main__":
    unittest.main()

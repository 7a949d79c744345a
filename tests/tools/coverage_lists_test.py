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
    if (field_word(enemy, x_speed) > 0x200) step(enemy);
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

void guarded(unsigned short enemy, void (*routine)(unsigned short), unsigned short at)
{
    if (routine) routine(enemy);
    if (at > last_list_byte) stop_program("guarded read past its list at", at);
    for (int n = 0; n < 4; ++n) step(enemy);
    if (held_count(enemy) != 0) step(enemy);
}
"""

SOUND_SOURCE = """void play()
{
}
"""


# The routines of the enemy file by their first line.
ROUTINE_LINES = {"timer_ends": 4, "walk": 11, "never": 17, "table": 23, "sum": 28, "guarded": 33}
# The routines' conditions: (routine, condition).
CONDITIONS = [
    ("timer_ends", "--timer == 0"),
    ("walk", "distance_x(enemy) < 128"),
    ("walk", "flags(enemy)"),
    ("never", "field_word(enemy, x_speed) > 0x200"),
    ("guarded", "routine"),
    ("guarded", "at > last_list_byte"),
    ("guarded", "n < 4"),
    ("guarded", "held_count(enemy) != 0"),
]


def region(routine, piece):
    """Where a condition of a routine of the enemy file is, as llvm-cov
    gives a region: line, column, line, column past its end (from 1)."""
    lines = ENEMY_SOURCE.split("\n")
    for number in range(ROUTINE_LINES[routine], len(lines) + 1):
        column = lines[number - 1].find(piece)
        if column >= 0:
            return [number, column + 1, number, column + 1 + len(piece)]
    raise ValueError(piece)


def function(root, name, path, line, count, branches=()):
    return {"name": name, "count": count, "filenames": [os.path.join(root, path)],
            "regions": [[line, 1, line + 2, 2, count, 0, 0, 0]], "branches": [list(b) for b in branches]}


def summary(lines, branches):
    return {"lines": {"count": lines[1], "covered": lines[0]},
            "branches": {"count": branches[1], "covered": branches[0]}}


def export(root, counts, ways, enemy_summary, other_files=()):
    """An export in llvm-cov's JSON shape: the routines' counts, the
    conditions' counts of each way (by their text: (true, false); a
    condition not named is never reached), the enemy file's line and
    branch summary, and files of game/ more (path, summary)."""
    def branches(routine):
        return [[*region(routine, condition), *ways.get(condition, (0, 0)), 0, 0, 4]
                for name, condition in CONDITIONS if name == routine]
    enemy = "game/enemies/made_up.cpp"
    functions = [
        function(root, profile_name, enemy, ROUTINE_LINES[routine], counts[routine], branches(routine))
        for routine, profile_name in [("timer_ends", "made_up.cpp:_ZN12_GLOBAL__N_110timer_endsERh"),
                                      ("walk", "_Z4walkt"), ("never", "_Z5nevert"),
                                      ("table", "_Z5tableILi3EEiRAT__Ki"), ("sum", "_Z3sumii"),
                                      ("guarded", "_Z7guardedtPFvtEt")]
    ] + [
        function(root, "_Z4playv", "sound/made_up.cpp", 2, counts["play"]),
        # Not of game/ or sound/: in no list.
        function(root, "_Z6unseenv", "tests/made_up_test.cpp", 1, 0),
    ]
    files = [
        {"filename": os.path.join(root, enemy), "summary": enemy_summary},
        {"filename": os.path.join(root, "sound/made_up.cpp"),
         "summary": summary((2, 2) if counts["play"] else (0, 2), (0, 0))},
    ] + [{"filename": os.path.join(root, path), "summary": file_summary} for path, file_summary in other_files]
    return {"data": [{"files": files, "functions": functions}], "type": "llvm.coverage.json.export"}


GUARDED = "guarded(unsigned short, void (*)(unsigned short), unsigned short)"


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

    def run_lists(self, with_tests=True, other_files=()):
        """Runs the lists on the made-up exports; gives (stdout, stderr)."""
        runs = []
        if with_tests:
            runs.append(("--tests", export(
                self.root, {"timer_ends": 5, "walk": 3, "never": 0, "table": 0, "sum": 2, "guarded": 5, "play": 1},
                {"--timer == 0": (4, 1), "distance_x(enemy) < 128": (3, 0), "flags(enemy)": (2, 1),
                 "routine": (5, 0), "at > last_list_byte": (0, 5), "n < 4": (20, 5),
                 "held_count(enemy) != 0": (0, 5)},
                summary((7, 10), (3, 4)), other_files)))
        runs.append(("--long-runs", export(
            self.root, {"timer_ends": 2, "walk": 1, "never": 0, "table": 0, "sum": 0, "guarded": 0, "play": 0},
            {"--timer == 0": (0, 2), "distance_x(enemy) < 128": (1, 0), "flags(enemy)": (0, 1)},
            summary((5, 10), (2, 4)), other_files)))
        arguments = [sys.executable, SCRIPT, "--source-root", self.root, "--output", self.output,
                     "--demangler", DEMANGLER]
        for option, data in runs:
            path = os.path.join(self.root, option.strip("-") + ".json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(data, f)
            arguments += [option, path]
        result = subprocess.run(arguments, capture_output=True, text=True, check=True)
        return result.stdout, result.stderr

    def read(self, name):
        with open(os.path.join(self.output, name), encoding="utf-8") as f:
            return f.read()

    def test_routines_no_run_reaches_are_listed_by_folder_and_compile_time_ones_left_out(self):
        printed, _ = self.run_lists()
        by_tests = ("Routines that no test runs: 1\n"
                    "(left out: 1 constexpr routines that no test runs, the compiler evaluating them)\n"
                    "\n"
                    "game/enemies: 1 of 5\n"
                    "  never(unsigned short)  game/enemies/made_up.cpp:17\n"
                    "\n"
                    "sound: 0 of 1\n")
        # The constexpr routine that a test runs is one the long runs miss.
        by_long_runs = ("Routines that the long runs with kept references do not run: 4\n"
                        "(left out: 1 constexpr routines that no test runs, the compiler evaluating them)\n"
                        "\n"
                        "game/enemies: 3 of 5\n"
                        "  never(unsigned short)  game/enemies/made_up.cpp:17\n"
                        "  sum(int, int)  game/enemies/made_up.cpp:28\n"
                        f"  {GUARDED}  game/enemies/made_up.cpp:33\n"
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
            ["game/enemies", "5", "1", "70.0% (7/10)", "75.0% (3/4)", "3", "50.0% (5/10)", "50.0% (2/4)"],
            ["sound", "1", "0", "100.0% (2/2)", "-", "1", "0.0% (0/2)", "-"],
        ])

    def test_conditions_the_whole_suite_takes_one_way_are_listed_with_the_way_not_taken(self):
        printed, _ = self.run_lists()
        # The tests' profile decides: the timer's and the flags' conditions,
        # which the long runs take one way, the tests take both ways, and
        # so does the loop's.
        distance = ("game/enemies/made_up.cpp:12  never false  distance_x(enemy) < 128  [decision: distance]"
                    "  in walk(unsigned short)\n")
        speed = ("game/enemies/made_up.cpp:18  never reached  field_word(enemy, x_speed) > 0x200  [decision: speed]"
                 "  in never(unsigned short)\n")
        routine = f"game/enemies/made_up.cpp:34  never false  routine  [guard: null]  in {GUARDED}\n"
        bound = (f"game/enemies/made_up.cpp:35  never true  at > last_list_byte  [guard: stop, bound]"
                 f"  in {GUARDED}\n")
        count = (f"game/enemies/made_up.cpp:37  never true  held_count(enemy) != 0  [decision: count]"
                 f"  in {GUARDED}\n")
        self.assertEqual(self.read("conditions-enemies.txt"), distance + speed + routine + bound + count)
        self.assertEqual(self.read("decisions-enemies.txt"), distance + speed + count)
        self.assertEqual(self.read("decisions-sound.txt"), "")
        table = self.read("conditions.txt")
        self.assertTrue(table.startswith("Conditions that the whole suite takes one way only or never"), table)
        rows = [re.split(r"\s{2,}", line.strip()) for line in table.splitlines()[1:4]]
        self.assertEqual(rows, [
            ["folder", "not both ways", "decisions", "guards", "unmarked", "branches run"],
            ["game/enemies", "5", "3", "2", "0", "75.0% (3/4)"],
            ["sound", "0", "0", "0", "0", "-"],
        ])
        self.assertEqual(re.split(r"\s{2,}", table.splitlines()[4].strip()), ["all", "5", "3", "2", "0", "75.0% (3/4)"])
        self.assertIn(table, printed + "\n")

    def test_without_the_tests_profile_the_long_runs_lists_come(self):
        printed, _ = self.run_lists(with_tests=False)
        self.assertNotIn("no test runs:", printed)
        self.assertFalse(os.path.exists(os.path.join(self.output, "unrun_by_tests.txt")))
        # Without the tests' profile, a constexpr routine the long runs do
        # not run is taken as one the compiler evaluates.
        self.assertIn("game/enemies: 2 of 4\n  never(unsigned short)  game/enemies/made_up.cpp:17\n",
                      self.read("unrun_by_long_runs.txt"))
        self.assertIn("(left out: 2 constexpr routines", self.read("unrun_by_long_runs.txt"))
        self.assertIn("Conditions that the long runs take one way only or never", printed)
        self.assertEqual(self.read("decisions-enemies.txt"), "".join([
            "game/enemies/made_up.cpp:5  never true  --timer == 0  [decision: timer]  in timer_ends(unsigned char&)\n",
            "game/enemies/made_up.cpp:12  never false  distance_x(enemy) < 128  [decision: distance]"
            "  in walk(unsigned short)\n",
            "game/enemies/made_up.cpp:18  never reached  field_word(enemy, x_speed) > 0x200  [decision: speed]"
            "  in never(unsigned short)\n",
            f"game/enemies/made_up.cpp:37  never reached  held_count(enemy) != 0  [decision: count]  in {GUARDED}\n",
        ]))

    def test_a_folder_of_game_the_lists_do_not_know_is_named(self):
        _, said = self.run_lists()
        self.assertEqual(said, "")
        # A folder in the source tree, and a file of a folder in a profile.
        os.makedirs(os.path.join(self.root, "game/new_folder"))
        _, said = self.run_lists(other_files=[("game/other_folder/made_up.cpp", summary((1, 1), (0, 0)))])
        for folder in ["game/new_folder", "game/other_folder"]:
            self.assertIn(f"coverage: {folder} is not in the folders of tools/coverage_lists.py", said)
        self.assertNotIn("game/enemies", said)


class ConditionKinds(unittest.TestCase):
    """What a condition is, told from its names, the statement it controls
    and its locals' values: the tree's guards apart from the game's
    decisions."""

    def setUp(self):
        sys.path.insert(0, os.path.dirname(SCRIPT))
        self.addCleanup(sys.path.remove, os.path.dirname(SCRIPT))
        import coverage_lists
        self.classify = coverage_lists.classify

    def test_the_trees_guards_are_guards(self):
        cases = [
            # (condition, its line before it, after it, its locals' values, kinds)
            ("routine", "    if (", ") routine(object)", "", ["null"]),
            ("out == nullptr", "    if (", ") return", "", ["null"]),
            ("chip->host.set_timer", "    if (", ") chip->host.set_timer(chip->host.context, 0, 0)", "", ["null"]),
            ("rom_byte_at(static_cast<uint16_t>(step + 1)) == 0xFF", "    if (", ") {", "", ["end marker"]),
            ("chain == 0", "    if (", ") return 0", "board_read_word(block + sprite_entry::chain)", ["end marker"]),
            ("at > last_list_byte", "        if (",
             ") stop_program(\"enemy_wave_spawn read a wave list past its bank at\", at)", "", ["stop", "bound"]),
            ("entry >= 0", "    if (", " && entry < 6) special_states[entry](object)", "", ["bound"]),
            ("low < sound_step_table_size", "    if (", ") return table[low]", "", ["bound"]),
            ("!made.flag", "    if (", ") return false", "vec_allocate_object(0)", ["slot"]),
            ("n < chain_link::count", "    for (uint16_t n = 0; ", "; ++n) {", "", ["loop"]),
            ("default", "    ", ": break", "", ["no other state"]),
            ("v == v", "    if (!(", ")) return 0.0f", "", ["not a number"]),
        ]
        for condition, before, after, values, kinds in cases:
            with self.subTest(condition=condition):
                self.assertEqual(self.classify(condition, before, after, values), ("guard", kinds))

    def test_the_games_decisions_are_marked_with_their_kinds(self):
        cases = [
            # (condition, after it, its locals' values, kinds)
            ("distance_x(goon) >= 32", " && !timer_ends(goon)) return", "", ["distance"]),
            ("!timer_ends(goon)", ") return", "", ["timer"]),
            ("--field_byte(object, flyer_field::throws_left) == 0", ")", "", ["timer", "count"]),
            # A speed's name is no position.
            ("static_cast<int16_t>(field_word(object, object::x_speed)) < 0", ") {", "", ["speed"]),
            # A floor cell's 0xFF is a wall, no list's end; stopping a walk
            # is no stop of the run.
            ("(vec_floor_cell_ahead(enemy).value >> 8) == 0xFF", ") stop_walking(enemy)", "",
             ["distance", "floor"]),
            ("heading_left(enemy)", ") {", "", ["direction"]),
            ("link_byte(target, object::vitality) == 0", ") {", "", ["vitality"]),
            ("ram_byte(ram::random_word) <= chance", ") {", "", ["random"]),
            ("link_byte(target, player_field::escape_presses) != 0", ") {", "", ["count"]),
            # What is left is a count, no direction.
            ("field_byte(object, shots_left) != 0", ") {", "", ["count"]),
            # A local tells what it holds.
            ("!ran_out", " && !boss_animation_ended(object)) {", "count_down(boss_timer(object))",
             ["timer", "count"]),
            ("x < 88", ") {", "static_cast<int16_t>(field_word(object, object::x))", ["distance"]),
        ]
        for condition, after, values, kinds in cases:
            with self.subTest(condition=condition):
                self.assertEqual(self.classify(condition, "    if (", after, values), ("decision", kinds))

    def test_flags_states_and_poses_are_unmarked(self):
        for condition, after in [
                ("field_byte(object, object::flags) != 0", ") {"),
                ("field_byte(enemy, object::variant) == 0", ") {"),
                # The animation's number is a pose, no timer.
                ("field_byte(balloon, object::animation) != 0", ") zibbo_balloon_set_animation(balloon, 0)"),
                # A namespace's name says nothing of the field.
                ("field_byte(object, floor_prop::carried) == 0", ") {"),
                # A routine named for entries decides what it decides.
                ("insert_name_entries().flag", ") ram_byte(ram::game_step) += 1"),
                ("(held & input_left)", ") {"),
                # Which list a record is in is no bound.
                ("attacker >= object_slots::players", " && attacker < players_end) {"),
                ("case 17", ":")]:
            with self.subTest(condition=condition):
                self.assertEqual(self.classify(condition, "    if (", after, ""), (None, []))


if __name__ == "__main__":
    unittest.main()

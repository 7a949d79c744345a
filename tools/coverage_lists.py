#!/usr/bin/env python3
"""Reads llvm-cov's JSON exports of the tests' and the long runs' profiles
(tools/coverage.sh) and prints, for game/ and sound/, the routines that no
test runs, the routines that the long runs do not run, each folder's share
of lines and branches run, and how many conditions the whole suite takes
one way only or never, the game's decisions on a distance, a timer, a count
or a speed marked apart from the guards; writes them, and those conditions
folder by folder, as text files to work from."""

import argparse
import json
import os
import re
import subprocess
import sys

# The folders reported, in this order; a file directly in game/ counts as
# the folder game.
FOLDERS = ["game/core", "game/objects", "game/enemies", "game/bosses", "game/stage_objects",
           "game/stages", "sound", "game"]
# What a condition that the suite does not take both ways decides, as best
# told from its names, from the statement it controls and from the
# initial values of the locals it tests. A guard keeps the program within
# what it was given or what it has room for; a decision marked is one of
# the game's on a distance or a position, a timer, a count, a speed, the
# vitality or a random value; what is neither (a flag, a state, a switch's
# case, a press) is listed unmarked.
#
# The routines whose call stops the run (exit 3) or leaves the program.
STOPS = re.compile(r"\b(stop_program|stop_endless_loop|stop_run|stop_table_read|stop_missing_rom_byte|"
                   r"stop_untracked_call|stop_routine_not_held|\w+_not_held|sound_program_stop|leave_program|"
                   r"quorbles_fatal_error|abort)\s*\(")
# Guards told by the last part of a name: a size or a bound, a list's end,
# a slot or a buffer that could not be had.
GUARD_NAMES = [
    ("bound", re.compile(r"^(size|sizeof|capacity|length|index|entries|SIZE_MAX)$|_(size|slots?|max|limit|bytes|"
                         r"index|entries)$|^(max|last)_")),
    ("end marker", re.compile(r"^(end|terminator)$|_end$|^end_")),
    ("slot", re.compile(r"allocate|spawn_object|free_slot|^(grown|allocated)$")),
    ("null", re.compile(r"(routine|handler|callback|hook)$")),
]
# Names that carry no kind: what kind, state, variant, pose or move a thing
# is, its flags, a press (and the object lists' slot addresses, by their
# namespace).
NO_KIND = re.compile(r"(^|_)(kind|state|type|variant|flags?|animation|move|pose)$|^input|_input$|"
                     r"^(static|reinterpret)_cast$|^u?int\d+_t$")
# The decisions' kinds told by the last part of a name (a routine's too:
# timer_ends, above_ground).
DECISION_NAMES = [
    ("timer", re.compile(r"tim(e|er|ed)|wait|delay|tick|(^|_)frames?(_|$)|frame_counter|expire|(^|_)ends?$|ended$|"
                         r"_done$|count_?down|(^|_)beats?(_|$)|pause|(^|_)cycles?$|(^|_)cue")),
    ("distance", re.compile(r"dist|range|within|near|close|^far$|reach|gap|height|ground|(^|_)d[xyz]$|^[xyz]$|"
                            r"^[xyz]_|_[xyz]$|^abs$|offset|mark|edge|bound|^top|bottom|above|below|depth|"
                            r"(^|_)lands?$|land_|landed|fall|airborne|ahead|behind|zoom|hit_check|overlap|collid|"
                            r"^camera_[xy]$")),
    ("floor", re.compile(r"floor|cell|wall|^open$|blocked")),
    ("direction", re.compile(r"(^|_)(left|right)(ward)?(_|$)|heading|facing|direction|^(up|down)$")),
    ("speed", re.compile(r"speed|velocit|accel|gravity|momentum|^rate$")),
    ("count", re.compile(r"count|number|times|remain|steps$|hits$|strikes|repeat|(^|_)rounds?(_|$)|total|"
                         r"[a-z]s_left$|^players$|passes|presses|throws$|(^|_)tries$|(^|_)waves?(_|$)|stamps|"
                         r"or_more|(^|_)bounced?$|bounces|coins?$|credits?$")),
    ("vitality", re.compile(r"vitality|lives|life|health|damage")),
    ("random", re.compile(r"random|^rand$|chance")),
]
DECISION_PATTERNS = dict(DECISION_NAMES)
# 0xFF and 0xFFFF, compared for equality, end a list or say "none" (a
# floor cell's 0xFF is a wall: the floor kind comes first).
END_VALUE = re.compile(r"[!=]=\s*0xFF(FF)?\b|\b0xFF(FF)?\s*[!=]=")
# A chain of records ends at 0.
CHAIN = re.compile(r"(^|_)chain(_|$)")
ZERO = re.compile(r"[!=]=\s*0\b")
NAME = re.compile(r"[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*")


def folder_of(path):
    for folder in FOLDERS:
        if folder != "game" and path.startswith(folder + "/"):
            return folder
    if path.startswith("game/") and "/" not in path[len("game/"):]:
        return "game"
    return None


def relative(path, roots):
    for root in roots:
        if path.startswith(root + "/"):
            return path[len(root) + 1:]
    return None


def demangle(names, demangler):
    """Readable names of the profile's function names, which carry the
    source file before the mangled name of a function local to its file."""
    mangled = []
    for name in names:
        match = re.match(r"^(?:.*[:;])?(_Z.*)$", name)
        mangled.append(match.group(1) if match else name)
    try:
        result = subprocess.run([demangler], input="\n".join(mangled) + "\n", capture_output=True,
                                text=True, check=True)
        readable = result.stdout.split("\n")[:len(mangled)]
    except (OSError, subprocess.CalledProcessError):
        readable = mangled
    return {name: text.replace("(anonymous namespace)::", "") for name, text in zip(names, readable)}


class Source:
    """The lines of the source files, read once each."""

    def __init__(self, root):
        self.root = root
        self.files = {}

    def lines(self, path):
        if path not in self.files:
            try:
                with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                    self.files[path] = f.read().split("\n")
            except OSError:
                self.files[path] = []
        return self.files[path]

    def is_constexpr(self, path, line, column):
        """Whether the function whose body starts at the line and column is
        declared constexpr or consteval: its declaration, the text since the
        end of what comes before it, says so."""
        lines = self.lines(path)
        if not 1 <= line <= len(lines):
            return False
        before = lines[max(0, line - 6):line - 1] + [lines[line - 1][:column - 1]]
        text = " ".join(re.sub(r"//.*", "", l) for l in before)
        return re.search(r"\bconst(expr|eval)\b", re.split(r"[;{}]", text)[-1]) is not None

    def text(self, path, line_start, column_start, line_end, column_end):
        lines = self.lines(path)
        if line_start < 1 or line_end > len(lines) or line_end < line_start:
            return "?"
        if line_start == line_end:
            piece = lines[line_start - 1][column_start - 1:column_end - 1]
        else:
            piece = " ".join([lines[line_start - 1][column_start - 1:]] +
                             [l.strip() for l in lines[line_start:line_end - 1]] +
                             [lines[line_end - 1][:column_end - 1].strip()])
        return re.sub(r"\s+", " ", piece).strip()

    def locals_text(self, path, line, text, depth=2):
        """The values given, in the routine above the line, to the locals
        that the text names (and to those that those values name): the
        nearest "NAME = value" above, up to the routine's start."""
        lines = self.lines(path)
        values = []
        for name in dict.fromkeys(re.findall(r"(?<![\w:.>])([a-z_]\w*)\b(?!\s*[(:])", text)):
            for at in range(min(line, len(lines)) - 1, max(0, line - 80) - 1, -1):
                source_line = re.sub(r"//.*", "", lines[at])
                if at < line - 1 and re.match(r"[{}]", source_line):
                    break
                found = re.search(r"\b" + name + r"\s*=(?!=)\s*([^;]*)", source_line)
                if found and at < line - 1:
                    values.append(found.group(1))
                    if depth > 1:
                        values.append(self.locals_text(path, at + 1, found.group(1), depth - 1))
                    break
        return " ".join(v for v in values if v)

    def around(self, path, line_start, column_start, line_end, column_end):
        """The text of the line before a piece, and the text after it up to
        the first statement's end (at most three lines on), comments left
        out."""
        lines = self.lines(path)
        if line_start < 1 or line_end > len(lines) or line_end < line_start:
            return "", ""
        before = re.sub(r"//.*", "", lines[line_start - 1][:column_start - 1])
        after = " ".join(re.sub(r"//.*", "", l)
                         for l in [lines[line_end - 1][column_end - 1:]] + lines[line_end:line_end + 3])
        return before, after.split(";")[0]


class Run:
    """One profile's export: its routines of game/ and sound/ with their
    counts, its files' line and branch summaries, its branches."""

    def __init__(self, path, roots):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)["data"][0]
        # (file, line, column, profile name, count, branches): the routines
        # as the export gives them, an instantiation or a copy a record.
        self.records = []
        for function in data.get("functions", []):
            files = [relative(name, roots) for name in function["filenames"]]
            if not files or not files[0] or not folder_of(files[0]):
                continue
            regions = [r for r in function["regions"] if r[5] == 0]
            if not regions:
                continue
            branches = [(files[b[6]], b[0], b[1], b[2], b[3], b[4], b[5])
                        for b in function.get("branches", []) if b[6] < len(files) and files[b[6]]]
            self.records.append((files[0], regions[0][0], regions[0][1], function["name"], function["count"],
                                 branches))
        self.files = {}
        # The files of game/ that are in no folder of FOLDERS.
        self.outside = set()
        for entry in data.get("files", []):
            name = relative(entry["filename"], roots)
            if name and folder_of(name):
                self.files[name] = entry["summary"]
            elif name and name.startswith("game/"):
                self.outside.add(name)

    def gather(self, names):
        """The routines by (file, line, readable name), their counts summed
        over the records of one routine, and its branches with the counts of
        each way."""
        self.routines = {}
        self.starts = {}
        self.branches = {}   # (file, line, column, line end, column end) -> [true, false, routines]
        self.left_out = 0
        for file, line, column, name, count, branches in self.records:
            key = (file, line, names[name])
            self.routines[key] = self.routines.get(key, 0) + count
            self.starts[key] = column
            for branch_file, *where, true, false in branches:
                seen = self.branches.setdefault((branch_file, *where), [0, 0, set()])
                seen[0] += true
                seen[1] += false
                seen[2].add(key)

    def compile_time_routines(self, source):
        """The constexpr routines that never ran: the compiler evaluates
        them."""
        return {key for key, count in self.routines.items()
                if count == 0 and source.is_constexpr(key[0], key[1], self.starts[key])}

    def leave_out(self, keys):
        for key in keys & self.routines.keys():
            del self.routines[key]
            self.left_out += 1


def share(covered, count):
    return f"{100.0 * covered / count:5.1f}% ({covered}/{count})" if count else "    -"


def unrun_list(title, run, folder_routines):
    unrun = sorted(k for k, count in run.routines.items() if count == 0)
    lines = [f"{title}: {len(unrun)}"]
    if run.left_out:
        lines.append(f"(left out: {run.left_out} constexpr routines that no test runs, the compiler evaluating them)")
    by_folder = {}
    for key in unrun:
        by_folder.setdefault(folder_of(key[0]), []).append(key)
    for folder in FOLDERS:
        if folder not in folder_routines:
            continue
        keys = by_folder.get(folder, [])
        lines.append("")
        lines.append(f"{folder}: {len(keys)} of {folder_routines[folder]}")
        for file, line, name in keys:
            lines.append(f"  {name}  {file}:{line}")
    return lines, by_folder


def shares_table(runs, unrun_counts, folder_routines):
    header = ["folder", "routines"]
    for title in runs:
        header += [f"unrun ({title})", f"lines ({title})", f"branches ({title})"]
    rows = [header]
    for folder in FOLDERS:
        if folder not in folder_routines:
            continue
        row = [folder, str(folder_routines[folder])]
        for title, run in runs.items():
            row += [str(unrun_counts[title].get(folder, 0)), share(*summed(run, [folder], "lines")),
                    share(*summed(run, [folder], "branches"))]
        rows.append(row)
    return table_lines(rows)


def summed(run, folders, what):
    """(covered, count) of the lines or the branches of the folders' files."""
    covered = count = 0
    for name, summary in run.files.items():
        if folder_of(name) in folders:
            covered += summary[what]["covered"]
            count += summary[what]["count"]
    return covered, count


def table_lines(rows):
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    return ["  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip() for r in rows]


def in_loop_header(before):
    """Whether a condition that starts after this text of its line is part
    of a for or while loop's header."""
    header = None
    for header in re.finditer(r"\b(for|while)\s*\(", before):
        pass
    if not header:
        return False
    rest = before[header.end():]
    return rest.count("(") >= rest.count(")")


def names_of(text):
    """The text's names as (namespace, last part, whether it is called)."""
    found = []
    for name in NAME.finditer(text):
        space, _, last = name.group(0).rpartition("::")
        found.append((space, last, re.match(r"\s*\(", text[name.end():]) is not None))
    return found


def name_kinds(names):
    """The decision kinds that the names say, in the order of DECISION_NAMES."""
    kinds = set()
    for space, name, _ in names:
        if NO_KIND.search(name) or space == "object_slots":
            continue
        for kind, pattern in DECISION_NAMES:
            if not pattern.search(name):
                continue
            # A speed's name is no position (x_speed); what is left
            # (throws_left) is no direction.
            if kind == "distance" and DECISION_PATTERNS["speed"].search(name):
                continue
            if kind == "direction" and DECISION_PATTERNS["count"].search(name):
                continue
            kinds.add(kind)
    return [kind for kind, _ in DECISION_NAMES if kind in kinds]


def classify(text, before, after, locals_text=""):
    """What the condition is: ("guard", kinds), ("decision", kinds) or
    (None, []) when neither. `before` is the text of its line before it,
    `after` the text after it up to the end of the first statement it
    controls, `locals_text` the initial values of the locals it tests."""
    # Template arguments (static_cast<int8_t>) are no comparison.
    plain = re.sub(r"<[\w:\s,*&]*>", "", text).strip()
    names = names_of(plain)
    local_names = names_of(locals_text)
    guards = []
    if STOPS.search(after):
        guards.append("stop")
    if re.search(r"\bnullptr\b|\bNULL\b", plain):
        guards.append("null")
    # A pointer tested before the call through it (if (routine) routine(x)).
    bare = re.fullmatch(r"!?\s*([\w.>-]+)", plain)
    if bare and re.search(re.escape(bare.group(1)) + r"\s*\(", after):
        guards.append("null")
    if END_VALUE.search(plain) and "floor" not in name_kinds(names + local_names):
        guards.append("end marker")
    if ZERO.search(plain) and any(CHAIN.search(name) for _, name, _ in names + local_names):
        guards.append("end marker")
    # An allocation is told by the routine called, in the condition or in
    # the value of the local it tests (made.flag); the other guards by the
    # names of values (a routine named for entries may decide anything).
    for kind, pattern in GUARD_NAMES:
        if kind == "slot":
            if any(pattern.search(name) for _, name, _ in names + local_names):
                guards.append(kind)
        elif any(pattern.search(name) for _, name, called in names if not called or name in ("size", "sizeof")):
            guards.append(kind)
    # A bounded table read: a value compared that indexes a table in the
    # statement it controls.
    compared = {name for _, name, _ in names}
    for index in re.findall(r"\[([^\]]*)\]", after):
        if compared & {name for _, name, _ in names_of(index)}:
            guards.append("bound")
    if in_loop_header(before):
        guards.append("loop")
    # A switch's default that does nothing: a value the switch's cases
    # leave no room for.
    if plain == "default" and re.fullmatch(r"\s*:\s*(break|return)?\s*", after):
        guards.append("no other state")
    # A value not a number (v == v).
    if re.fullmatch(r"(\w+)\s*==\s*\1", plain):
        guards.append("not a number")
    if guards:
        return "guard", list(dict.fromkeys(guards))
    kinds = name_kinds(names + local_names)
    # A counter stepped in the condition.
    if "--" in plain and "timer" not in kinds:
        kinds.insert(0, "timer")
    if "++" in plain and "count" not in kinds:
        kinds.append("count")
    if kinds:
        return "decision", kinds
    return None, []


def label(what, kinds):
    return f"{what}: {', '.join(kinds)}" if what else "-"


def partial_conditions(run, source):
    """The conditions that the run takes one way only or never, by folder:
    (file, line, way not taken, condition, what, kinds, routines)."""
    found = {}
    spans = {}
    for file, *where in run.branches:
        spans.setdefault(file, []).append(tuple(where))
    for (file, line, column, line_end, column_end), (true, false, routines) in sorted(run.branches.items()):
        if true > 0 and false > 0:
            continue
        text = source.text(file, line, column, line_end, column_end)
        # The compiler may count a whole "a && b" beside its parts: the
        # parts tell it.
        span = (line, column, line_end, column_end)
        if re.search(r"&&|\|\|", text) and any(
                span[:2] <= other[:2] and other[2:] <= span[2:] and other != span for other in spans[file]):
            continue
        before, after = source.around(file, line, column, line_end, column_end)
        what, kinds = classify(text, before, after, source.locals_text(file, line, text))
        # A range-for's condition is its ":"; its line tells more.
        if not re.search(r"\w", text):
            text = source.text(file, line, 1, line, len(source.lines(file)[line - 1]) + 1)
        way = "never reached" if true == false == 0 else "never false" if true > 0 else "never true"
        routine = ", ".join(sorted(r[2] for r in routines))
        found.setdefault(folder_of(file), []).append((file, line, way, text, what, kinds, routine))
    return found


def condition_lines(entries):
    return [f"{file}:{line}  {way}  {text}  [{label(what, kinds)}]  in {routine}"
            for file, line, way, text, what, kinds, routine in entries]


def conditions_table(conditions, run, folder_routines):
    rows = [["folder", "not both ways", "decisions", "guards", "unmarked", "branches run"]]
    totals = [0, 0, 0, 0]
    for folder in FOLDERS:
        if folder not in folder_routines:
            continue
        entries = conditions.get(folder, [])
        counts = [len(entries), sum(e[4] == "decision" for e in entries), sum(e[4] == "guard" for e in entries),
                  sum(e[4] is None for e in entries)]
        totals = [a + b for a, b in zip(totals, counts)]
        rows.append([folder] + [str(c) for c in counts] + [share(*summed(run, [folder], "branches"))])
    rows.append(["all"] + [str(c) for c in totals] + [share(*summed(run, FOLDERS, "branches"))])
    return table_lines(rows)


def unlisted_folders(source_root, run_files):
    """The folders of game/ that FOLDERS does not name: in the source tree,
    or holding a file of a profile."""
    found = set()
    game = os.path.join(source_root, "game")
    if os.path.isdir(game):
        found |= {"game/" + entry for entry in os.listdir(game) if os.path.isdir(os.path.join(game, entry))}
    for name in run_files:
        parts = name.split("/")
        if parts[0] == "game" and len(parts) > 2:
            found.add("/".join(parts[:2]))
    return sorted(found - set(FOLDERS))


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--demangler", default="llvm-cxxfilt")
    parser.add_argument("--tests", help="the export of all the tests' profile")
    parser.add_argument("--long-runs", required=True, help="the export of the long runs' profile")
    options = parser.parse_args()

    roots = [options.source_root.rstrip("/")]
    real = os.path.realpath(roots[0])
    if real != roots[0]:
        roots.append(real)
    runs = {}
    if options.tests:
        runs["tests"] = Run(options.tests, roots)
    runs["long runs"] = Run(options.long_runs, roots)

    source = Source(options.source_root)
    names = demangle(sorted({record[3] for run in runs.values() for record in run.records}), options.demangler)
    for run in runs.values():
        run.gather(names)
    # A constexpr routine that no test runs is left out of every list; one
    # that a test runs is a routine the long runs may miss.
    compile_time = runs.get("tests", runs["long runs"]).compile_time_routines(source)
    folder_keys = {}
    for run in runs.values():
        run.leave_out(compile_time)
        for key in run.routines:
            folder_keys.setdefault(folder_of(key[0]), set()).add(key)
    folder_routines = {folder: len(keys) for folder, keys in folder_keys.items()}

    printed = []
    unrun_counts = {}
    for title, run, file_name in [("Routines that no test runs", runs.get("tests"), "unrun_by_tests.txt"),
                                  ("Routines that the long runs with kept references do not run",
                                   runs["long runs"], "unrun_by_long_runs.txt")]:
        if not run:
            continue
        lines, by_folder = unrun_list(title, run, folder_routines)
        write(os.path.join(options.output, file_name), lines)
        printed += lines + [""]
        unrun_counts["tests" if run is runs.get("tests") else "long runs"] = \
            {folder: len(keys) for folder, keys in by_folder.items()}
        if run is runs.get("tests"):
            for folder in FOLDERS:
                if folder in folder_routines:
                    write(os.path.join(options.output, f"unrun-{folder.split('/')[-1]}.txt"),
                          [f"{name}  {file}:{line}" for file, line, name in by_folder.get(folder, [])])

    table = ["Routines, and the shares of lines and branches run, by folder"] + \
        shares_table(runs, unrun_counts, folder_routines)
    write(os.path.join(options.output, "shares.txt"), table)
    printed += table

    # The conditions are read from the whole suite's profile; without it,
    # from the long runs'.
    title, run = ("tests", runs["tests"]) if "tests" in runs else ("long runs", runs["long runs"])
    conditions = partial_conditions(run, source)
    listed = []
    for folder in FOLDERS:
        if folder not in folder_routines:
            continue
        name = folder.split("/")[-1]
        entries = conditions.get(folder, [])
        write(os.path.join(options.output, f"conditions-{name}.txt"), condition_lines(entries))
        write(os.path.join(options.output, f"decisions-{name}.txt"),
              condition_lines([e for e in entries if e[4] == "decision"]))
        listed.append(name)
    table = [f"Conditions that {'the whole suite takes' if title == 'tests' else 'the long runs take'} one way "
             f"only or never, by folder (the decisions on a distance, a timer, a count, a speed marked)"] + \
        conditions_table(conditions, run, folder_routines) + \
        [f"Each folder's marked decisions are in {options.output}/decisions-FOLDER.txt, all its conditions "
         f"in conditions-FOLDER.txt (FOLDER: {', '.join(listed)})."]
    write(os.path.join(options.output, "conditions.txt"), table)
    printed += [""] + table

    unlisted = unlisted_folders(options.source_root, set().union(*(r.outside for r in runs.values())))
    for folder in unlisted:
        sys.stderr.write(f"coverage: {folder} is not in the folders of tools/coverage_lists.py (FOLDERS): "
                         f"no list counts its routines or its conditions\n")

    sys.stdout.write("\n".join(printed) + "\n")


if __name__ == "__main__":
    main()

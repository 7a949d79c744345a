#!/usr/bin/env python3
"""Reads llvm-cov's JSON exports of the tests' and the long runs' profiles
(tools/coverage.sh) and prints, for game/ and sound/, the routines that no
test runs, the routines that the long runs do not run and each folder's
share of lines and branches run; writes them, and the branches the long runs
take only one way, as text files to work from."""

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
# The folders whose one-way branches are listed.
BRANCH_FOLDERS = ["game/enemies", "game/stage_objects", "game/bosses"]

# What a condition on a distance, a timer or a count looks like in the
# source, as best told from its text: names that say so, a counter stepped
# in the condition, or a comparison of sizes.
CONDITION_KINDS = [
    ("timer", re.compile(r"tim(e|er)|wait|delay|tick|frame|expire|ends\b|ended|animation|--|\+\+", re.I)),
    ("distance", re.compile(r"dist|range|within|near|close|far|reach|gap|height|ground|(\b|_)d[xy]\b|"
                            r"\b[xyz]\b|_[xyz]\b|\b[xyz]_|abs|offset|mark|edge|limit", re.I)),
    ("count", re.compile(r"count|number|times|remain|steps|hits|strikes|vitality|lives|repeat|"
                         r"\bround|phase|total|\bleft\b", re.I)),
    ("comparison", re.compile(r"(?<![<>=!-])(<=?|>=?)(?![<>=])")),
]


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
        for entry in data.get("files", []):
            name = relative(entry["filename"], roots)
            if name and folder_of(name):
                self.files[name] = entry["summary"]

    def gather(self, names):
        """The routines by (file, line, readable name), their counts summed
        over the records of one routine, and its branches with the counts of
        each way."""
        self.routines = {}
        self.starts = {}
        self.branches = {}   # (file, line, column, line end, column end) -> [true, false, routines run]
        self.left_out = 0
        for file, line, column, name, count, branches in self.records:
            key = (file, line, names[name])
            self.routines[key] = self.routines.get(key, 0) + count
            self.starts[key] = column
            for branch_file, *where, true, false in branches:
                seen = self.branches.setdefault((branch_file, *where), [0, 0, set()])
                seen[0] += true
                seen[1] += false
                if count > 0:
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
            lines = [0, 0]
            branches = [0, 0]
            for name, summary in run.files.items():
                if folder_of(name) == folder:
                    lines[0] += summary["lines"]["covered"]
                    lines[1] += summary["lines"]["count"]
                    branches[0] += summary["branches"]["covered"]
                    branches[1] += summary["branches"]["count"]
            row += [str(unrun_counts[title].get(folder, 0)), share(*lines), share(*branches)]
        rows.append(row)
    widths = [max(len(r[i]) for r in rows) for i in range(len(header))]
    return ["  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip() for r in rows]


def condition_kinds(text):
    # Template arguments (static_cast<int8_t>) are no comparison.
    text = re.sub(r"<[\w:\s,*&]*>", "", text)
    return [kind for kind, pattern in CONDITION_KINDS if pattern.search(text)]


def one_way_branches(run, source):
    """The branches of the routines the run runs that it takes one way only,
    by folder: (file, line, way, condition, kinds, routines)."""
    found = {}
    for (file, line, column, line_end, column_end), (true, false, routines) in sorted(run.branches.items()):
        folder = folder_of(file)
        if folder not in BRANCH_FOLDERS or (true > 0) == (false > 0):
            continue
        text = source.text(file, line, column, line_end, column_end)
        way = "only true" if true > 0 else "only false"
        routine = ", ".join(sorted(r[2] for r in routines))
        found.setdefault(folder, []).append((file, line, way, text, condition_kinds(text), routine))
    return found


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

    branches = one_way_branches(runs["long runs"], source)
    for folder in BRANCH_FOLDERS:
        every = branches.get(folder, [])
        name = folder.split("/")[-1]
        lines = [f"{file}:{line}  {way}  {text}  [{', '.join(kinds) or '-'}]  in {routine}"
                 for file, line, way, text, kinds, routine in every]
        write(os.path.join(options.output, f"one-way-branches-all-{name}.txt"), lines)
        write(os.path.join(options.output, f"one-way-branches-{name}.txt"),
              [line for line, entry in zip(lines, every) if entry[4]])

    sys.stdout.write("\n".join(printed) + "\n")


if __name__ == "__main__":
    main()

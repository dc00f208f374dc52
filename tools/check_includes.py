#!/usr/bin/env python3
"""Checks that the engine's includes run one way.

Each folder of conversion/ may include only itself and the folders listed for it here (which all
lie below it), so a change of messages never reaches into the run's files, and no file includes
one that includes it back, directly or through others. Prints every include that breaks the rule and every cycle, and
exits 1 if there is any.

Usage: tools/check_includes.py [ROOT]   (ROOT is the project's folder; default: this file's parent's)
"""
import os
import re
import sys

# What each folder may include, besides itself. A folder inside another (input/ply) is a folder of
# its own; it may include its parent, which is listed for it.
ALLOWED = {
    "messages": set(),
    "numbers": {"messages"},
    "files": {"messages"},
    "text": {"messages", "files"},
    "dxf": {"messages", "numbers", "files", "text"},
    "input": {"messages", "numbers", "files", "text"},
    "readers": {"messages", "numbers", "files", "text", "input"},  # and every readers/FORMAT
    "run": {"messages", "numbers", "files", "text", "dxf", "input", "readers", "shaping"},
    "shaping": {"messages", "numbers"},
    # What a view of the drawing keeps of a cloud: it reads the text as a run does.
    "view": {"messages", "numbers", "files", "text", "dxf", "input", "run"},
}
# Each format's reader has a folder of its own under readers/. It may use what input/ offers;
# only the door beside the folders, in readers/ itself, and what lies above, use the readers.
READER_PARENT = "readers"

INCLUDE = re.compile(r'^\s*#\s*include\s+"(conversion/[^"]+)"', re.MULTILINE)


def folder_of(path):
    """The folder of a path below conversion/, as a key of ALLOWED."""
    parts = path.split("/")[1:-1]
    if not parts:
        return ""
    if parts[0] == READER_PARENT and len(parts) > 1:
        return "/".join(parts[:2])
    return parts[0]


def allowed(folder):
    if folder.startswith(READER_PARENT + "/"):
        return ALLOWED[READER_PARENT] - {READER_PARENT}
    return ALLOWED.get(folder)


def may_include(folder, other):
    """Whether a file of `folder` may include one of `other`."""
    rule = allowed(folder)
    if other == folder or other in rule:
        return True
    # The door and everything above it see the readers' folders as they see readers/.
    return other.startswith(READER_PARENT + "/") and READER_PARENT in rule | {folder}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    includes = {}
    for base, _, names in os.walk(os.path.join(root, "conversion")):
        for name in names:
            if not name.endswith((".h", ".cc")):
                continue
            full = os.path.join(base, name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                includes[path] = INCLUDE.findall(f.read())

    problems = []
    for path, targets in sorted(includes.items()):
        folder = folder_of(path)
        rule = allowed(folder)
        if rule is None:
            problems.append(f"{path}: its folder '{folder}' has no place in the order")
            continue
        for target in targets:
            if target not in includes:
                problems.append(f"{path}: includes {target}, which does not exist")
                continue
            other = folder_of(target)
            if not may_include(folder, other):
                problems.append(f"{path}: includes {target} ({folder} may not include {other})")

    # Cycles among files: a depth-first walk that finds a file already on its path.
    state = {}
    stack = []

    def visit(path):
        state[path] = "open"
        stack.append(path)
        for target in includes.get(path, []):
            # A file's header comes with it: "a.cc" including "a.h" is no cycle.
            if target not in includes or target == path:
                continue
            if state.get(target) == "open":
                cycle = stack[stack.index(target):] + [target]
                problems.append("cycle: " + " -> ".join(cycle))
            elif target not in state:
                visit(target)
        stack.pop()
        state[path] = "done"

    for path in sorted(includes):
        if path not in state:
            visit(path)

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(includes)} files: every include runs one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# Checks that the harness's waits on what it does not control take a named bound: a patience of
# tests/support/Patience.h, which REELMILL_TEST_PATIENCE stretches, or a bound of the test's own
# named with its reason. A bare number is stretched by nothing and says nothing of why it has its
# length.
#   python3 CheckPatience.py <root of the test tree>
# Looked at: the calls of the harness's waits below with an argument that is a bare number of a
# second or more (under a second a number is a look or a slice of a loop, not a wait), and
# parameters of a length in milliseconds whose default is such a number. Every one found is listed
# on a line of its own ("<file>:<line>: ..."), then the script fails. The fixture trees of this
# check (under build/fixtures) are not looked at.
import os
import re
import sys

# The waits of the harness: each takes the longest it may wait among its arguments.
WAITS = (
    "PumpUntil PumpThroughFrameworkUntil PumpUntilIdle PumpTranslatedUntil PollUntil WaitReply WaitErrorEvent "
    "WaitNoEncoderLeft WaitForMessageBox DismissMessageBox MessageBoxAnswer WaitForTopWindow WaitForMainWindow "
    "WaitForProgramWindow WaitForExit WaitFor WaitDone RunToEnd RunFfmpeg RunShell RunJob FinishJob DismissJobEnd "
    "CloseOpenedFolder CloseAndWait CloseAndExpectCleanExit"
).split()
CALL = re.compile(r"\b(" + "|".join(WAITS) + r")\s*\(")
BARE = re.compile(r"^\s*(\d[\d']*)[uUlL]*\s*$")
DEFAULT = re.compile(r"\b(?:DWORD|UINT|unsigned|int|ULONGLONG)\s+(\w*Ms|ms|\w*[Tt]imeout\w*)\s*=\s*(\d[\d']*)[uUlL]*\s*[,)]")


def code_only(text):
    """The text with comments, and the contents of strings and characters, blanked (lines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(code, open_at):
    """The top-level arguments of the call whose "(" is at `open_at`, each with its offset."""
    depth, start, found = 0, open_at + 1, []
    for i in range(open_at, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                found.append((code[start:i], start))
                return found
        elif c == "," and depth == 1:
            found.append((code[start:i], start))
            start = i + 1
    return found


def check(path, shown):
    with open(path, encoding="utf-8", errors="replace") as source:
        code = code_only(source.read())
    faults = []
    line_of = lambda offset: code.count("\n", 0, offset) + 1
    for call in CALL.finditer(code):
        for argument, offset in arguments(code, call.end() - 1):
            bare = BARE.match(argument)
            if bare and int(bare.group(1).replace("'", "")) >= 1000:
                faults.append((line_of(offset + bare.start(1)),
                               "%s waits a bare %s ms" % (call.group(1), bare.group(1))))
    for default in DEFAULT.finditer(code):
        if int(default.group(2).replace("'", "")) >= 1000:
            faults.append((line_of(default.start(2)),
                           "%s defaults to a bare %s ms" % (default.group(1), default.group(2))))
    return ["%s:%d: %s" % (shown, line, what) for line, what in sorted(faults)]


def main():
    if len(sys.argv) != 2:
        sys.exit("CheckPatience: pass the root of the test tree")
    root = os.path.abspath(sys.argv[1])
    faults, files = [], 0
    for folder, folders, names in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        folders[:] = sorted(f for f in folders if not (relative == "build" and f == "fixtures"))
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                files += 1
                shown = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                faults += check(os.path.join(folder, name), shown)
    for fault in faults:
        print(fault)
    if faults:
        print("Patience check failed: %d bare bounds in %d files" % (len(faults), files))
        return 1
    print("Patience check passed: %d files" % files)
    return 0


if __name__ == "__main__":
    sys.exit(main())

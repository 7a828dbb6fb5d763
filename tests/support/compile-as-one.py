"""Compiles the files that a target compiles eight at a time as one translation unit, syntax
only, with the command the build compiles the target's first batch with.

A batch is a run of files in path order, and a new file moves every boundary after it: two
files that declare the same file-local name (in an anonymous namespace, static, a macro, a
using-directive) break the build as soon as they share a batch. Compiled as one, they fail here
at once, wherever today's boundaries fall; the compiler's messages name both files.
Usage: compile-as-one.py COMPILE_COMMANDS_JSON FIRST_BATCH ALL_FILES_AS_ONE
"""
import json
import os
import re
import shlex
import subprocess
import sys


def same_path(directory, a, b):
    return os.path.normpath(os.path.join(directory, a)) == os.path.normpath(b)


def syntax_only_command(entry, batch, together):
    """The batch's command for the file of all files: no object file, no dependency file."""
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command = []
    skip_next = False
    for argument in arguments:
        if skip_next:
            skip_next = False
        elif argument in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
        elif argument in ("-c", "-MD", "-MMD") or same_path(entry["directory"], argument, batch):
            pass
        else:
            command.append(argument)
    return command + ["-fsyntax-only", together]


def files_named(output, together):
    """The files the compiler's errors and notes point at, in the order they come."""
    named = []
    for line in output.splitlines():
        match = re.match(r"^(.+?):\d+:\d+: (?:fatal )?(?:error|note):", line)
        if match and os.path.isfile(match.group(1)) and not same_path("", match.group(1), together):
            path = os.path.normpath(match.group(1))
            if path not in named:
                named.append(path)
    return named


def main():
    compile_commands, batch, together = sys.argv[1:4]
    with open(compile_commands) as file:
        entries = json.load(file)
    entry = next((e for e in entries if same_path(e["directory"], e["file"], batch)), None)
    if entry is None:
        print("no compile command for %s in %s" % (batch, compile_commands))
        return 1

    result = subprocess.run(syntax_only_command(entry, batch, together), cwd=entry["directory"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    print(result.stdout, end="")
    if result.returncode != 0:
        print("\nThe files of this target do not compile as one. Most likely two of them declare "
              "the same file-local name, which breaks the build as soon as they share a batch: "
              "give one a name of its own, or share one helper (for the tests, in tests/support/). "
              "The messages above point at:")
        for path in files_named(result.stdout, together):
            print("    " + path)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the program's static libraries and its modules keep to their
layers in what they link: every symbol a library leaves undefined is defined
in the library itself, in a library it may reach (cmake/Layers.cmake), or in
none of the program's libraries (the system's: Qt, the C and C++ libraries).
A symbol defined only in a library it may not reach is a crossing. A module
(loaded at run time) is read from its object files, and since nothing links
a module, what it defines serves no other library.

    check_layer_symbols.py <manifest> [<expected>]

The manifest has one line per library: "name|files|reachable,...|kind",
files one archive or a module's object files (;-separated), kind static or
module. With <expected>, the crossings found must be exactly its lines (how
the check is checked). Symbols are compared mangled and reported
demangled."""
import os
import subprocess
import sys

from expected_faults import differs_from_expected

UNDEFINED = {"U", "w", "v"}
# Global definitions: text, data, bss, read-only, small data, common,
# weak (inline functions, template instances, vtables), unique and
# indirect. Weak and template definitions count like the others: a use of
# one a library does not emit itself must come from where it may reach.
DEFINED = set("TDBRGSCWVui")


def read_manifest(path):
    libraries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            name, files, reach, kind = line.split("|")
            libraries.append((name, [f for f in files.split(";") if f], [r for r in reach.split(",") if r],
                              kind))
    return libraries


def symbols(files):
    """(defined, undefined) of an archive or object files: defined is a set
    of names, undefined maps each name to the first object file that uses
    it."""
    out = subprocess.run(["nm", "-P", "-A", *files], check=True, capture_output=True,
                         text=True).stdout
    defined, undefined = set(), {}
    for line in out.splitlines():
        # "archive[member.o]: name type [value size]", or "file.o: ..."
        where, _, rest = line.partition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind in DEFINED:
            defined.add(name)
        elif kind in UNDEFINED:
            member = where[where.find("[") + 1:-1] if "[" in where else os.path.basename(where)
            undefined.setdefault(name, member)
    return defined, undefined


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


def main():
    libraries = read_manifest(sys.argv[1])
    table = {name: symbols(files) for name, files, _, _ in libraries}
    owners = {}
    for name, _, _, kind in libraries:
        if kind == "module":
            continue
        for symbol in table[name][0]:
            owners.setdefault(symbol, []).append(name)
    crossings = []
    for name, _, reach, _ in libraries:
        allowed = {name, *reach}
        defined, undefined = table[name]
        for symbol, member in undefined.items():
            if symbol in defined:
                continue
            found = owners.get(symbol, [])
            if not found or any(owner in allowed for owner in found):
                continue
            crossings.append((name, member, symbol, sorted(found)))
    names = demangle(sorted({c[2] for c in crossings}))
    lines = sorted({f"{name} uses {names[symbol]} of {','.join(found)}"
                    for name, _, symbol, found in crossings})
    if len(sys.argv) > 2:
        return 1 if differs_from_expected(lines, sys.argv[2], "The symbol check") else 0
    if crossings:
        print("Libraries use symbols of layers they may not reach (cmake/Layers.cmake):")
        for name, member, symbol, found in sorted(crossings):
            print(f"  {name} ({member}) uses {names[symbol]} of {','.join(found)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

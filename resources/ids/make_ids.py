#!/usr/bin/env python3
"""Writes the headers of command and string ids from their tables, or checks
that each id has one home.

make_ids.py <source-root> <output-dir>
    Reads resources/menus/Commands.txt (`<id> <name> <route>` a line) and the names
    in resources/strings/*.txt (`<id> <name><TAB><text>`; the name is
    optional) and writes <output-dir>/resources/CommandIds.h and StringIds.h,
    ToolbarIds.h from the toolbars' names and CommandRoutes.h from the
    commands' routes; and from the menus, accelerators and toolbars, which name their commands
    (resources/menus/Menus.txt, Accelerators.txt,
    resources/toolbars/Toolbars.txt), the same tables with the commands'
    numbers (<output-dir>/resources/menus/Menus.inc, ...), which the code
    includes. Each file is written only when its text changes; a command
    name the commands table lacks fails.
make_ids.py --check <source-root> [--expect <file>]
    Fails when a table names one id twice or gives one name two ids, when a
    command has no route or one the table does not know, when a
    menu, accelerator or toolbar names a command the commands table lacks
    or gives a command by number, when a source file defines an id of its
    own, and when code writes a number of the tables where an id is meant
    (id_literals.py). With --expect, the
    faults found must be exactly the lines of that file (how the check is
    checked).
"""
import os
import re
import sys

from id_literals import literal_ids

NAME = re.compile(r'ID[RS]?_[A-Z0-9_]+$')
# A toolbar's name: the resource id its pictures and buttons share.
BAR_NAME = re.compile(r'IDR_[A-Z0-9_]+$')
SOURCE_FOLDERS = ('bench', 'dialogs', 'document', 'graphics', 'midiconv', 'model', 'platform',
                  'resources', 'shell', 'sound', 'tests', 'views')


# Who takes a command (resources/menus/Commands.txt says what each means),
# with the name of its list in resources/CommandRoutes.h.
ROUTES = {'score': 'Score', 'layout': 'Layout', 'document': 'Document', 'child': 'Child', 'frame': 'Frame',
          'app': 'App', 'piano': 'Piano', 'dialog': 'Dialog', 'window': 'Window'}


def read_commands(root, faults, routes=None):
    """The commands as (id, name, where); each one's routes go to routes
    (id -> list of route names)."""
    path = os.path.join(root, 'resources', 'menus', 'Commands.txt')
    entries = []
    with open(path, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 3 or not parts[0].isdigit() or not NAME.match(parts[1]):
                faults.append(f'{path}:{lineno}: expected <id> <ID_NAME> <route>')
                continue
            wanted = parts[2].split(',')
            unknown = [r for r in wanted if r not in ROUTES]
            if unknown:
                faults.append(f'{path}:{lineno}: {parts[1]} has no route {", ".join(unknown)}; '
                              f'the routes are {", ".join(ROUTES)}')
                continue
            entries.append((int(parts[0]), parts[1], f'{path}:{lineno}'))
            if routes is not None:
                routes[int(parts[0])] = wanted
    return entries


def routes_header(commands, routes):
    """resources/CommandRoutes.h: each target's commands in ascending order,
    and every command with its targets."""
    names = {key: name for key, name, _ in commands}
    lines = ['// Generated from resources/menus/Commands.txt; do not edit.', '#pragma once', '',
             '#include "resources/CommandIds.h"', '', 'namespace CommandRoutes {', '',
             '// Each target\'s commands, ascending.']
    for route, title in ROUTES.items():
        ids = [names[key] for key in sorted(names) if route in routes.get(key, ())]
        if not ids:
            continue
        lines.append(f'inline constexpr unsigned {title}[] = {{')
        lines += [f'    {name},' for name in ids]
        lines.append('};')
    lines += ['', '// A command\'s targets, one bit each.', 'enum Route : unsigned {']
    lines += [f'    Route{title} = 1u << {bit},' for bit, title in enumerate(ROUTES.values())]
    lines += ['};', '', 'struct Entry {', '    unsigned id;', '    const char* name;', '    unsigned routes;', '};',
              '', '// Every command of the table.', 'inline constexpr Entry Table[] = {']
    for key in sorted(names):
        bits = ' | '.join(f'Route{ROUTES[r]}' for r in routes.get(key, ()))
        lines.append(f'    {{{names[key]}, "{names[key]}", {bits}}},')
    lines += ['};', '', '}  // namespace CommandRoutes', '']
    return '\n'.join(lines)


def read_strings(root, faults, numbers=None):
    """The named strings; every string's (number, name or None) is appended
    to numbers."""
    folder = os.path.join(root, 'resources', 'strings')
    entries = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.txt'):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding='utf-8') as f:
            for lineno, line in enumerate(f, 1):
                if not line.strip() or line.startswith('#'):
                    continue
                head = line.partition('\t')[0].split()
                if numbers is not None and head and re.fullmatch(r'0[xX][0-9a-fA-F]+|\d+', head[0]):
                    numbers.append((int(head[0], 0), head[1] if len(head) == 2 else None))
                if len(head) == 2:
                    if not NAME.match(head[1]):
                        faults.append(f'{path}:{lineno}: bad id name {head[1]}')
                        continue
                    entries.append((int(head[0], 0), head[1], f'{path}:{lineno}'))
    return entries


def check_tables(commands, strings, faults):
    """One name per id and one id per name, over both tables."""
    by_id, by_name = {}, {}
    for key, name, where in commands + strings:
        if key in by_id and by_id[key][0] != name:
            faults.append(f'{where}: id {key} is named {name} and {by_id[key][0]} ({by_id[key][1]})')
        if name in by_name:
            faults.append(f'{where}: {name} is defined again ({by_name[name]})')
        by_id.setdefault(key, (name, where))
        by_name.setdefault(name, where)


def check_bars(bars, strings, faults):
    """A toolbar shares its number with a string only under the string's
    name (the main frame's and the template system's resources)."""
    by_key = {key: name for key, name, _ in strings}
    by_name = {name: key for key, name, _ in strings}
    seen = {}
    for key, name, where in bars:
        if key in by_key and by_key[key] != name:
            faults.append(f'{where}: toolbar {key} is named {name}; its string is {by_key[key]}')
        elif name in by_name and by_name[name] != key:
            faults.append(f'{where}: {name} names string {by_name[name]}')
        if name in seen:
            faults.append(f'{where}: {name} is defined again ({seen[name]})')
        seen.setdefault(name, where)


def bar_header(bars, strings):
    string_names = {name for _, name, _ in strings}
    lines = ['// Generated from resources/toolbars/Toolbars.txt; do not edit.', '#pragma once', '',
             '// The main frame\'s and the template system\'s bars share their strings\' ids.',
             '#include "resources/StringIds.h"', '']
    lines += [f'inline constexpr int {name} = {key};' for key, name, _ in sorted(bars) if name not in string_names]
    return '\n'.join(lines) + '\n'


# The tables that name commands, each written out for the code with the
# commands' numbers: (table, generated file, raw-string delimiter, the
# columns that hold commands; None: every column after the first).
COMMAND_TABLES = (
    ('menus/Menus.txt', 'menus/Menus.inc', 'MENU', 2),
    ('menus/Accelerators.txt', 'menus/Accelerators.inc', 'ACCEL', 2),
    ('toolbars/Toolbars.txt', 'toolbars/Toolbars.inc', 'BARS', None),
)


def resolve_command_tables(root, commands, faults):
    """The menus, accelerators and toolbars with each command's name replaced
    by its number, as {generated file: text}. A name the commands table lacks
    and a command given by number are faults."""
    numbers = {name: key for key, name, _ in commands}
    written = {}
    bars = []
    for rel, out, delimiter, column in COMMAND_TABLES:
        path = os.path.join(root, 'resources', rel)
        lines = []
        with open(path, encoding='utf-8') as f:
            for lineno, line in enumerate(f, 1):
                line = line.rstrip('\n')
                if line.startswith('#'):
                    continue
                where = f'{path}:{lineno}'
                # Even places: the words; odd: the space between, kept as it is.
                words = re.split(r'(\s+)', line)
                if column is None:
                    if not words[0].isdigit() or len(words) < 3 or not BAR_NAME.match(words[2]):
                        faults.append(f'{where}: expected a toolbar id, its name and its commands')
                        continue
                    bars.append((int(words[0]), words[2], where))
                    # The bar's name is for the code (resources/ToolbarIds.h).
                    del words[1:3]
                    places = range(2, len(words), 2)
                else:
                    places = [2 * column]
                    if len(words) <= 2 * column or not re.fullmatch(r'[NST]+', words[0]):
                        faults.append(f'{where}: expected the tables, then the command')
                        continue
                for place in places:
                    word = words[place]
                    if word == '0':
                        continue
                    if word.isdigit():
                        faults.append(f'{where}: command {word} is given by number; '
                                      'name it as resources/menus/Commands.txt does')
                    elif word not in numbers:
                        faults.append(f'{where}: {word} has no number in resources/menus/Commands.txt')
                    else:
                        words[place] = str(numbers[word])
                lines.append(''.join(words))
        written[out] = (f'// Generated from resources/{rel} and resources/menus/Commands.txt; do not edit.\n'
                        f'R"{delimiter}(\n' + ''.join(l + '\n' for l in lines) + f'){delimiter}"\n')
    return written, bars


def header(title, entries):
    lines = ['// Generated from ' + title + '; do not edit.', '#pragma once', '']
    # A resource's id (a menu, a document type, a toolbar: IDR_) is an int
    # where the code keeps it; commands and strings are unsigned.
    lines += [f'inline constexpr {"int" if name.startswith("IDR_") else "unsigned"} {name} = {key};'
              for key, name, _ in sorted(entries)]
    return '\n'.join(lines) + '\n'


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + '.tmp', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(path + '.tmp', path)


def main():
    check = sys.argv[1:2] == ['--check']
    args = sys.argv[2:] if check else sys.argv[1:]
    expect = None
    if check and len(args) == 3 and args[1] == '--expect':
        expect = args[2]
        args = args[:1]
    if len(args) != (1 if check else 2):
        sys.exit(__doc__)
    root = os.path.abspath(args[0])
    faults = []
    routes = {}
    commands = read_commands(root, faults, routes)
    string_numbers = []
    strings = read_strings(root, faults, string_numbers)
    check_tables(commands, strings, faults)
    resolved, bars = resolve_command_tables(root, commands, faults)
    check_bars(bars, strings, faults)
    if check:
        faults += literal_ids(root, SOURCE_FOLDERS, commands, string_numbers,
                              lambda top, folder: top == 'tests' and folder == 'ids')
    faults = [f.replace(root + os.sep, '') for f in dict.fromkeys(faults)]
    if expect:
        with open(expect, encoding='utf-8') as f:
            wanted = [line.rstrip('\n') for line in f if line.strip()]
        if faults != wanted:
            sys.exit('found:\n  ' + '\n  '.join(faults) + '\nexpected:\n  ' + '\n  '.join(wanted))
        return
    if faults:
        sys.exit('\n'.join(faults))
    if not check:
        out = os.path.join(args[1], 'resources')
        write_if_changed(os.path.join(out, 'CommandIds.h'),
                         header('resources/menus/Commands.txt', commands))
        write_if_changed(os.path.join(out, 'StringIds.h'),
                         header('resources/strings', strings))
        write_if_changed(os.path.join(out, 'ToolbarIds.h'), bar_header(bars, strings))
        write_if_changed(os.path.join(out, 'CommandRoutes.h'), routes_header(commands, routes))
        for rel, text in resolved.items():
            write_if_changed(os.path.join(out, rel), text)


if __name__ == '__main__':
    main()

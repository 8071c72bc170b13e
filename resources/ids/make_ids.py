#!/usr/bin/env python3
"""Writes the headers of command and string ids from their tables, or checks
that each id has one home.

make_ids.py <source-root> <output-dir>
    Reads resources/menus/Commands.txt (`<id> <name>` a line) and the names
    in resources/strings/*.txt (`<id> <name><TAB><text>`; the name is
    optional) and writes <output-dir>/resources/CommandIds.h and StringIds.h;
    and from the menus, accelerators and toolbars, which name their commands
    (resources/menus/Menus.txt, Accelerators.txt,
    resources/toolbars/Toolbars.txt), the same tables with the commands'
    numbers (<output-dir>/resources/menus/Menus.inc, ...), which the code
    includes. Each file is written only when its text changes; a command
    name the commands table lacks fails.
make_ids.py --check <source-root> [--expect <file>]
    Fails when a table names one id twice or gives one name two ids, when a
    menu, accelerator or toolbar names a command the commands table lacks
    or gives a command by number,
    or when a source file defines an id of its own. With --expect, the
    faults found must be exactly the lines of that file (how the check is
    checked).
"""
import os
import re
import sys

NAME = re.compile(r'IDS?_[A-Z0-9_]+$')
# A definition of an id with a number in code: the ids come from the tables.
LOCAL_ID = re.compile(r'\bconstexpr\s+unsigned\s+(?:int\s+)?IDS?_[A-Z0-9_]+\s*=\s*(?:0[xX][0-9a-fA-F]+|\d+)')
SOURCE_FOLDERS = ('bench', 'dialogs', 'document', 'graphics', 'midiconv', 'model', 'platform',
                  'resources', 'shell', 'sound', 'tests', 'views')


def read_commands(root, faults):
    path = os.path.join(root, 'resources', 'menus', 'Commands.txt')
    entries = []
    with open(path, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2 or not parts[0].isdigit() or not NAME.match(parts[1]):
                faults.append(f'{path}:{lineno}: expected <id> <ID_NAME>')
                continue
            entries.append((int(parts[0]), parts[1], f'{path}:{lineno}'))
    return entries


def read_strings(root, faults):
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
                    places = range(2, len(words), 2)
                    if not words[0].isdigit():
                        faults.append(f'{where}: expected a toolbar id and its commands')
                        continue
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
    return written


def local_ids(root):
    faults = []
    for top in SOURCE_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if not (top == 'tests' and d == 'ids')]
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.inc')):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for lineno, line in enumerate(f, 1):
                        if LOCAL_ID.search(line):
                            faults.append(f'{path}:{lineno}: defines an id of its own; '
                                          'name it in its table instead')
    return faults


def header(title, entries):
    lines = ['// Generated from ' + title + '; do not edit.', '#pragma once', '']
    lines += [f'inline constexpr unsigned {name} = {key};' for key, name, _ in sorted(entries)]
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
    commands = read_commands(root, faults)
    strings = read_strings(root, faults)
    check_tables(commands, strings, faults)
    resolved = resolve_command_tables(root, commands, faults)
    if check:
        faults += local_ids(root)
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
        for rel, text in resolved.items():
            write_if_changed(os.path.join(out, rel), text)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Checks that the documents name files as they are: every path a document
names below one of the source tree's folders exists (a file, a folder, a
pattern with * or <name>, or the stem of a file pair such as
shell/frame/CommandManager for its .h and .cpp), every bare file name
(Name.cpp) exists somewhere in the tree or in the build, and a name in
backticks followed by a file in parentheses ("`CSystem::Format`
(model/layout/SystemFormat.cpp)"), or in parentheses after a file
("document/Score.cpp (`Score::OnIdle`, `Score::OnSave`)"), is written in
that file or in the other file of its pair (its last part: a name of a
class or namespace may stand before it).

    check_doc_paths.py <source-root> <build-dir> <document>... [--expect <file>]

Generated files count where the build has them (<build-dir>). Paths are
reported relative to the source root. With --expect, the faults found must
be exactly the lines of <file> (how the check is checked)."""
import glob
import os
import re
import sys

from expected_faults import differs_from_expected

# What the scripts write into the source tree (the build folders, CI's logs,
# as .gitignore lists them): not part of the tree a document describes.
def is_output(folder):
    return folder in ('build', 'ci-logs', 'ci-artifacts') or folder.startswith('build-')


# The source tree's own top folders, the ones a document's paths start at.
def top_folders(root):
    return sorted(e for e in os.listdir(root)
                  if os.path.isdir(os.path.join(root, e)) and not e.startswith('.') and not is_output(e))


def all_names(folder, skip=lambda name: False):
    names = set()
    if not os.path.isdir(folder):
        return names
    for where, subs, files in os.walk(folder):
        subs[:] = [s for s in subs if not s.startswith('.') and not skip(s)]
        names.update(files)
    return names


def path_exists(root, build, path):
    path = re.sub(r'<[^>]*>', '*', path)
    for base in (root, os.path.join(build, 'generated'), build):
        full = os.path.join(base, path)
        if glob.glob(full) or glob.glob(full + '.*'):
            return True
    return False


def sibling_texts(root, path):
    stem, ext = os.path.splitext(os.path.join(root, path))
    texts = []
    for other in (ext, '.h', '.cpp'):
        if os.path.isfile(stem + other):
            with open(stem + other, encoding='utf-8', errors='replace') as f:
                texts.append(f.read())
    return texts


def check(root, build, documents):
    tops = top_folders(root)
    alternatives = '|'.join(re.escape(t) for t in tops)
    # A path: a top folder, a slash and more; not inside a longer path, a
    # URL or a variable.
    path_re = re.compile(r'(?<![\w./$~-])((?:%s)/[\w.+*<>/-]*)' % alternatives)
    bare_re = re.compile(r'(?<![\w./*$~-])([A-Za-z_][\w+-]*\.(?:cpp|h|py|cmake|sh|inc))(?![\w/])')
    name = r'`([A-Za-z_~][\w:~]*)(?:\(\))?`'
    source = r'((?:%s)/[\w./+-]+\.(?:cpp|h))' % alternatives
    pair_re = re.compile(name + r' \(' + source)
    names_after_re = re.compile(source + r' \(([^()]*)\)')
    names = all_names(root, skip=is_output) | all_names(build)
    faults = []
    for document in documents:
        shown = os.path.relpath(document, root)
        with open(document, encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, line in enumerate(lines, 1):
            for m in path_re.finditer(line):
                path = m.group(1).rstrip('.,;:')
                if path.rstrip('/') and not path_exists(root, build, path.rstrip('/')):
                    faults.append(f'{shown}:{number}: {path} does not exist')
            for m in bare_re.finditer(line):
                if m.group(1) not in names:
                    faults.append(f'{shown}:{number}: no file is named {m.group(1)}')
        # A name and its file may stand on two lines.
        text = ' '.join(lines)
        starts = [0]
        for line in lines:
            starts.append(starts[-1] + len(line) + 1)
        pairs = [(m.start(), m.group(1), m.group(2)) for m in pair_re.finditer(text)]
        for m in names_after_re.finditer(text):
            pairs += [(m.start(), found, m.group(1)) for found in re.findall(name, m.group(2))]
        for start, symbol, path in pairs:
            if not os.path.isfile(os.path.join(root, path)):
                continue
            word = re.compile(r'\b%s\b' % re.escape(symbol.split('::')[-1]))
            if not any(word.search(t) for t in sibling_texts(root, path)):
                number = next(i for i, s in enumerate(starts) if s > start)
                faults.append(f'{shown}:{number}: {symbol} is not in {path}')
    return faults


def main():
    args = sys.argv[1:]
    expect = None
    if '--expect' in args:
        at = args.index('--expect')
        expect = args[at + 1]
        del args[at:at + 2]
    if len(args) < 3:
        sys.exit(__doc__)
    root, build, documents = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2:]
    faults = check(root, build, [os.path.abspath(d) for d in documents])
    if expect is not None:
        return 1 if differs_from_expected(faults, expect, 'The check of the documents') else 0
    if faults:
        print('The documents name files that are not as they say:')
        print('  ' + '\n  '.join(faults))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

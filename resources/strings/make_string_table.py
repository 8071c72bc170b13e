#!/usr/bin/env python3
"""Compiles the string table text files into a C++ source.

Each line of an input file is `<id><TAB><text>`; blank lines and lines that
begin with '#' are skipped. The text is UTF-8 in the file and is stored as
Windows-1252 bytes in the program. Escapes: \\n, \\t, \\\\.
"""
import sys


def unescape(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == '\\' and i + 1 < len(s):
            n = s[i + 1]
            out.append({'n': '\n', 't': '\t', '\\': '\\'}.get(n, '\\' + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def main():
    out_path, inputs = sys.argv[1], sys.argv[2:]
    table = {}
    for path in inputs:
        with open(path, encoding='utf-8') as f:
            for lineno, line in enumerate(f, 1):
                line = line.rstrip('\n')
                if not line.strip() or line.startswith('#'):
                    continue
                ident, sep, text = line.partition('\t')
                if not sep:
                    sys.exit(f'{path}:{lineno}: expected <id><TAB><text>')
                key = int(ident.split()[0], 0)
                if key in table:
                    sys.exit(f'{path}:{lineno}: id {key} defined twice')
                table[key] = unescape(text).encode('cp1252')
    with open(out_path, 'w', encoding='ascii') as out:
        out.write('// Generated from resources/strings; do not edit.\n')
        out.write('#include "platform/StringTableData.h"\n\n')
        out.write('const StringTableEntry kStringTable[] = {\n')
        for key in sorted(table):
            lit = ''.join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\?'
                          else f'\\{b:03o}' for b in table[key])
            out.write(f'    {{{key}u, "{lit}", {len(table[key])}u}},\n')
        if not table:
            out.write('    {0u, "", 0u},\n')
        out.write('};\n')
        out.write(f'const unsigned kStringTableSize = {len(table)}u;\n')


if __name__ == '__main__':
    main()

"""Finds the numbers of the command and string tables written in code where
an id is meant, for make_ids.py --check.

A number is read as an id where the code says so by name: the value of a
constant, macro or enumerator named like an id; a case label; an argument
of a function (or constructor, or lambda) whose parameter there is named
like an id; a field named like an id in a braced initializer of a struct;
an element of an array or list named like an id; a comparison with, an
assignment to or an offset from a variable named like an id. A command
number (never a small one) is an id in any braced list too. Comments and
text in quotes are no code.
"""
import os
import re

# An identifier that names an id: id, ids, nID, ID_X, IDS_X, IDC_X,
# captionId, firstId, textIds, ...
ID_NAME = re.compile(r'(?:ID[A-Z]?_\w+|n?I[Dd]s?|ids?|\w*[a-z0-9_](?:Id|ID)s?)$')
# A name the tables themselves give: such a constant must come from them.
TABLE_NAME = re.compile(r'ID[RS]?_[A-Z0-9_]+$')
NUMBER = re.compile(r'(?<![\w.])(0[xX][0-9a-fA-F]+|\d+)(?:[uU][lL]{0,2}|[lL]{1,2}[uU]?)?(?![\w.])')
IDENT = r'[A-Za-z_]\w*'
# Numbers below this are never read as ids (counts, small codes; the
# dialogs' own button numbers).
SMALLEST_ID = 100
# A command's number from here on is an id wherever it is written (the
# commands' numbers are in the tens of thousands; below, a number is a
# count or a size as often as an id).
SMALLEST_COMMAND = 1000
# Names of the standard library and of the test framework: their
# parameters are not the program's.
FOREIGN = {'push_back', 'emplace_back', 'insert', 'find', 'count', 'at', 'erase', 'resize', 'reserve',
           'append', 'assign', 'contains', 'value', 'EXPECT_EQ', 'ASSERT_EQ', 'EXPECT_NE', 'ASSERT_NE'}
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'case', 'catch', 'static_cast', 'int',
            'unsigned', 'decltype', 'alignof', 'assert', 'defined'}


def blank_code(text):
    """The text with comments, quoted text and character literals replaced
    by spaces, line breaks kept."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                         re.S)
    return pattern.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def number_value(text):
    if text[:2] in ('0x', '0X'):
        return int(text, 16)
    if len(text) > 1 and text[0] == '0':
        return int(text, 8) if all(c in '01234567' for c in text) else None
    return int(text)


def split_top(text, open_at, close):
    """The top-level comma-separated items between the bracket at
    text[open_at] and its closing one, as (start, end) pairs, and where it
    closes."""
    closing = {'(': ')', '[': ']', '{': '}'}
    items, stack = [], []
    start = open_at + 1
    for i in range(open_at + 1, len(text)):
        c = text[i]
        if c in closing:
            stack.append(closing[c])
        elif c in ')]}':
            if not stack:
                items.append((start, i))
                return items, i
            stack.pop()
        elif c == ',' and not stack:
            items.append((start, i))
            start = i + 1
        elif c == ';' and not stack and close != ')':
            return items, i
    return items, len(text)


def matching_close(text, open_at):
    """Where the bracket at text[open_at] closes."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] in '([{':
            depth += 1
        elif text[i] in ')]}':
            depth -= 1
            if depth == 0:
                return i
    return len(text)


TYPE_WORDS = {'int', 'long', 'short', 'char', 'unsigned', 'signed', 'bool', 'double', 'float', 'auto',
              'const', 'volatile', 'void'}


def split_params(params):
    depth = 0
    out, cur = [], ''
    for c in params:
        if c in '(<[{':
            depth += 1
        elif c in ')>]}':
            depth -= 1
        if c == ',' and depth == 0:
            out.append(cur)
            cur = ''
        else:
            cur += c
    if cur.strip():
        out.append(cur)
    return out


def param_names(params):
    """The name of each parameter of a declaration's parameter text (None
    where it has none)."""
    names = []
    for param in split_params(params):
        param = re.sub(r'\[[^\]]*\]\s*$', '', param.split('=', 1)[0]).strip()
        words = re.findall(IDENT, re.sub(r'<[^<>]*>', ' ', param))
        if len(words) >= 2 and words[-1] not in TYPE_WORDS:
            names.append(words[-1])
        else:
            names.append(None)
    return names


class Declarations:
    """What the code says by name: which parameters of which functions,
    which fields of which structs are ids."""

    def __init__(self):
        self.params = {}   # function name -> set of indices of id parameters
        self.fields = {}   # struct name -> list of field names

    def read(self, code):
        code = re.sub(r'^[ \t]*#.*(?:\\\n.*)*', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), code, flags=re.M)
        # Functions, constructors and lambdas bound to a name, with their
        # parameter lists: "Name(type name, ...)" followed by a body, a
        # semicolon, an initializer list or a qualifier.
        for m in re.finditer(r'(?:\b(' + IDENT + r')\s*(?:=\s*\[[^\]]*\]\s*)?)\(([^()]*)\)\s*'
                             r'(?:const\b\s*)?(?:noexcept\b\s*)?(?:override\b\s*)?(?:->\s*[\w:<>]+\s*)?[{;:=]',
                             code):
            name, params = m.group(1), m.group(2)
            if name in KEYWORDS or name in FOREIGN or not params.strip():
                continue
            texts = split_params(params)
            for index, pname in enumerate(param_names(params)):
                # An id is a number: a text or a list named "ids" is none.
                if pname and ID_NAME.match(pname) and not re.search(r'string|QString|vector|set|list|map|function|\*',
                                                                    texts[index]):
                    self.params.setdefault(name, set()).add(index)
        for m in re.finditer(r'\bstruct\s+(' + IDENT + r')\s*(?::[^{;]*)?\{', code):
            fields = []
            body = code[m.end():matching_close(code, m.end() - 1)]
            depth = 0
            stmt = ''
            for c in body:
                if c == '{':
                    depth += 1
                elif c == '}':
                    depth -= 1
                    if depth == 0:
                        stmt = ''
                    continue
                if depth:
                    continue
                if c == ';':
                    decl = stmt.split('=', 1)[0].split('{', 1)[0].strip()
                    if decl and '(' not in decl and not decl.startswith(('using ', 'typedef', 'static', 'friend')):
                        for part in decl.split(','):
                            words = re.findall(IDENT, re.sub(r'\[[^\]]*\]', '', part))
                            if words:
                                fields.append(words[-1])
                    stmt = ''
                else:
                    stmt += c
            self.fields.setdefault(m.group(1), fields)


class Finder:
    def __init__(self, commands, strings, declarations):
        # Every number of the tables, with its name (None: a string the
        # table has not named yet).
        self.names = {key: name for key, name in strings if key >= SMALLEST_ID}
        for key, name, _ in commands:
            if key >= SMALLEST_ID:
                self.names[key] = name
        self.commands = {key for key, _, _ in commands}
        self.declarations = declarations
        self.faults = []

    def name_of(self, value):
        return self.names.get(value)

    def report(self, where, value, how):
        name = self.name_of(value)
        if name:
            self.faults.append(f'{where}: {value} is {name} ({how}); write its name')
        else:
            self.faults.append(f'{where}: {value} is a string id ({how}); name it in its table and write the name')

    def numbers_in(self, code, start, end):
        for m in NUMBER.finditer(code, start, end):
            value = number_value(m.group(1))
            if value is not None and value in self.names:
                yield m.start(), value

    def scan(self, path, code):
        found = {}

        def mark(at, value, how):
            found.setdefault(at, (value, how))

        decl = self.declarations
        # The values of constants that are not ids (a file format's code
        # that happens to equal a command's number).
        named = set()
        # Constants, macros and enumerators named like ids.
        def definition(name, at, kind):
            value = number_value(code[at:NUMBER.match(code, at).end(1)])
            if not ID_NAME.match(name):
                named.add(at)
            elif value in self.names:
                mark(at, value, f'{kind} {name}')
            elif TABLE_NAME.match(name):
                found.setdefault(at, (None, f'{kind} {name}'))

        for m in re.finditer(r'#\s*define\s+(' + IDENT + r')\s+\(?\s*(0[xX][0-9a-fA-F]+|\d+)', code):
            definition(m.group(1), m.start(2), '#define')
        for m in re.finditer(r'\b(?:constexpr|const|static|inline)\b[^;=(){}]*?\b(' + IDENT + r')\s*(?:\[[^\]]*\]\s*)?'
                             r'(?:=\s*|\{\s*)(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*[;,}]', code):
            definition(m.group(1), m.start(2), 'constant')
        for m in re.finditer(r'\benum\b[^{;]*\{', code):
            items, _ = split_top(code, m.end() - 1, '}')
            for start, end in items:
                e = re.match(r'\s*(' + IDENT + r')\s*=\s*(0[xX][0-9a-fA-F]+|\d+)', code[start:end])
                if e:
                    definition(e.group(1), start + e.start(2), 'enumerator')
        # Case labels.
        for m in re.finditer(r'\bcase\s+(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*:', code):
            value = number_value(m.group(1))
            if value in self.names and value >= SMALLEST_COMMAND:
                mark(m.start(1), value, 'case label')
        # Comparisons with, assignments to and offsets from an id variable.
        for m in re.finditer(r'\b(' + IDENT + r')\s*\)?\s*(==|!=|<=|>=|<|>|=|\+|-)\s*(0[xX][0-9a-fA-F]+|\d+)', code):
            value = number_value(m.group(3))
            if value in self.names and ID_NAME.match(m.group(1)) and m.group(1) not in KEYWORDS:
                mark(m.start(3), value, 'compared with or given to ' + m.group(1))
        for m in re.finditer(r'(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*(==|!=|<=|>=|<|>)\s*(' + IDENT + r')\b', code):
            value = number_value(m.group(1))
            if value in self.names and ID_NAME.match(m.group(3)):
                mark(m.start(1), value, 'compared with ' + m.group(3))
        # Arguments of calls whose parameter there is an id, and of variables
        # made with arguments ("Type name(args)").
        calls = re.finditer(r'(?:\bnew\s+|\bmake_(?:unique|shared)\s*<\s*)?\b(' + IDENT + r')\s*(?:>\s*|<[^<>();]*>\s*)?\(',
                            code)
        made = re.finditer(r'\b(' + IDENT + r')\s+' + IDENT + r'\s*\(', code)
        for m in list(calls) + list(made):
            name = m.group(1)
            indices = decl.params.get(name)
            if not indices:
                continue
            items, _ = split_top(code, m.end() - 1, ')')
            for index, (start, end) in enumerate(items):
                if index in indices:
                    for at, value in self.numbers_in(code, start, end):
                        mark(at, value, 'argument of ' + name)
        # Braced lists: typed ones by their fields, lists named like ids by
        # every element, and command numbers in any list.
        self.scan_lists(code, mark)
        # A command's number is an id wherever it stands but as the value of
        # a constant that is no id.
        for at, value in self.numbers_in(code, 0, len(code)):
            if value in self.commands and value >= SMALLEST_COMMAND and at not in named:
                mark(at, value, 'a command number')
        for at, (value, how) in sorted(found.items()):
            line = code.count('\n', 0, at) + 1
            if value is None:
                self.faults.append(f'{path}:{line}: defines an id of its own; name it in its table instead')
            else:
                self.report(f'{path}:{line}', value, how)

    def scan_lists(self, code, mark):
        decl = self.declarations
        # The brace that holds each brace.
        parent, stack = {}, []
        for i, c in enumerate(code):
            if c == '{':
                parent[i] = stack[-1] if stack else None
                stack.append(i)
            elif c == '}' and stack:
                stack.pop()
        for open_at in parent:
            before = code[max(0, open_at - 200):open_at]
            items, _ = split_top(code, open_at, '}')
            struct = None
            named_ids = False
            t = re.search(r'\b(' + IDENT + r')\s*$', before)
            if t and t.group(1) in decl.fields:
                struct = t.group(1)                       # Type{...}
            else:
                # An element of "Type name[] = {", "std::vector<Type> name = {",
                # "const Type& c : {": the type of the enclosing list.
                outer = self.list_type(code, parent[open_at])
                if outer in decl.fields:
                    struct = outer
            a = re.search(r'\b(' + IDENT + r')\s*(?:\[[^\]]*\]\s*)*(?:=\s*)?$', before)
            if a and ID_NAME.match(a.group(1)) and a.group(1) not in KEYWORDS:
                named_ids = True
            for index, (start, end) in enumerate(items):
                element = code[start:end]
                if '{' in element:
                    continue
                for at, value in self.numbers_in(code, start, end):
                    if struct:
                        fields = decl.fields[struct]
                        if index < len(fields) and ID_NAME.match(fields[index]):
                            mark(at, value, f'{struct}::{fields[index]}')
                            continue
                    if named_ids:
                        mark(at, value, 'element of ' + a.group(1))

    def list_type(self, code, open_at):
        """The element type of the braced list opened at open_at, when its
        declaration says it."""
        if open_at is None:
            return None
        before = code[max(0, open_at - 200):open_at]
        for pattern in LIST_TYPES:
            t = pattern.search(before)
            if t:
                return t.group(1)
        return None


# "Type name[] = {", "std::vector<Type> name = {", "const Type& c : {".
LIST_TYPES = (re.compile(r'\b(' + IDENT + r')\s+' + IDENT + r'\s*(?:\[[^\]]*\]\s*)+=\s*$'),
              re.compile(r'<\s*(?:const\s+)?(' + IDENT + r')\s*(?:,[^<>]*)?>\s*' + IDENT + r'?\s*(?:=\s*)?$'),
              re.compile(r'\b(' + IDENT + r')\s*&?\s*' + IDENT + r'\s*:\s*$'))


def literal_ids(root, folders, commands, strings, skip):
    """The faults: each number of the tables written where an id is meant,
    and each id defined in code, under the given folders of root. strings:
    (number, name or None) for every string of the table."""
    files = []
    for top in folders:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not skip(top, d))
            for name in sorted(names):
                if name.endswith(('.h', '.cpp', '.inc')):
                    files.append(os.path.join(folder, name))
    codes = {}
    declarations = Declarations()
    for path in files:
        with open(path, encoding='utf-8', errors='replace') as f:
            codes[path] = blank_code(f.read())
        declarations.read(codes[path])
    finder = Finder(commands, strings, declarations)
    for path in files:
        finder.scan(path, codes[path])
    return finder.faults

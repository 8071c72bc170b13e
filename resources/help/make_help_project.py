#!/usr/bin/env python3
"""Makes the Qt Help project of one help folder, for qhelpgenerator.

    make_help_project.py <help folder> <name> <output folder>

The help folder holds HTML pages (.htm, .html) and their pictures (.png).
Its index.htm links the pages in the order of the contents. The contents
are the h1, h2 and h3 headings of the pages that carry an id (the topic);
the index keywords are the text of each such heading and the keywords of
its data-keywords attribute ("Transposition; Transpose"). A heading's
keyword carries the topic as its identifier, so that a topic is found in
any help file by its heading.

Writes into the output folder a copy <name>/ of the pages with the project
<name>/<name>.qhp beside them (its files are named relative to it), and
beside the folder <name>.qhcp, which compiles the project into <name>.qch
and registers it in the collection <name>.qhc.
"""
import html
import html.parser
import os
import shutil
import sys
from xml.sax.saxutils import quoteattr

PAGE_SUFFIXES = ('.htm', '.html')
FILE_SUFFIXES = PAGE_SUFFIXES + ('.png', '.css')
HEADINGS = {'h1': 1, 'h2': 2, 'h3': 3}


class Heading:
    def __init__(self, level, topic, keywords):
        self.level = level
        self.topic = topic
        self.keywords = keywords
        self.text = ''


class PageReader(html.parser.HTMLParser):
    """The title, the links and the headings with an id of one page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title = ''
        self.links = []
        self.headings = []
        self._in_title = False
        self._heading = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'title':
            self._in_title = True
        elif tag == 'a' and a.get('href'):
            self.links.append(a['href'])
        elif tag in HEADINGS and a.get('id'):
            keywords = [k.strip() for k in (a.get('data-keywords') or '').split(';')]
            self._heading = Heading(HEADINGS[tag], a['id'].strip(), [k for k in keywords if k])
            self.headings.append(self._heading)

    def handle_endtag(self, tag):
        if tag == 'title':
            self._in_title = False
        elif tag in HEADINGS and self._heading is not None:
            self._heading.text = ' '.join(self._heading.text.split())
            self._heading = None

    def handle_data(self, data):
        if self._in_title:
            self.title += data
        if self._heading is not None:
            self._heading.text += data


def read_page(path):
    reader = PageReader()
    with open(path, encoding='utf-8') as f:
        reader.feed(f.read())
    reader.close()
    reader.title = ' '.join(reader.title.split())
    return reader


def page_order(folder, names):
    """index.htm first, then the pages it links in the order of the links;
    pages it does not link follow by name, so that none is lost."""
    order = ['index.htm'] if 'index.htm' in names else []
    if order:
        for href in read_page(os.path.join(folder, 'index.htm')).links:
            target = href.split('#', 1)[0]
            if target in names and target not in order:
                order.append(target)
    order += sorted(n for n in names if n not in order)
    return order


def toc_xml(pages):
    """Nested sections: a heading belongs to the last heading of a smaller
    level before it (the page's own top heading at the first level)."""
    out = []
    open_levels = []
    for name, reader in pages:
        for h in reader.headings:
            while open_levels and open_levels[-1] >= h.level:
                out.append('  ' * len(open_levels) + '</section>')
                open_levels.pop()
            ref = name if h.level == 1 and not open_levels else name + '#' + h.topic
            out.append('  ' * (len(open_levels) + 1)
                       + '<section title=%s ref=%s>' % (quoteattr(h.text or h.topic), quoteattr(ref)))
            open_levels.append(h.level)
    while open_levels:
        out.append('  ' * len(open_levels) + '</section>')
        open_levels.pop()
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, name, out = sys.argv[1:]
    files = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for n in sorted(names):
            if n.lower().endswith(FILE_SUFFIXES):
                files.append(os.path.relpath(os.path.join(root, n), folder).replace(os.sep, '/'))
    page_names = [f for f in files if f.lower().endswith(PAGE_SUFFIXES)]
    if 'index.htm' not in page_names:
        sys.exit(f'{folder}: no index.htm')
    pages = [(p, read_page(os.path.join(folder, p))) for p in page_order(folder, page_names)]

    # A topic names one place of the help file: the index finds it by
    # its identifier.
    topics = {}
    for page, reader in pages:
        for h in reader.headings:
            if h.topic in topics:
                sys.exit(f'{folder}/{page}: the topic {h.topic} is on {topics[h.topic]} too')
            topics[h.topic] = page

    pages_out = os.path.join(out, name)
    for f in files:
        target = os.path.join(pages_out, f)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(folder, f), target)

    index_reader = pages[0][1]
    title = index_reader.title or name
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<QtHelpProject version="1.0">',
             '<namespace>%s</namespace>' % html.escape('org.melvora.' + name.lower()),
             '<virtualFolder>%s</virtualFolder>' % html.escape(name),
             '<filterSection>',
             '<toc>',
             '<section title=%s ref="index.htm">' % quoteattr(title)]
    lines += toc_xml(pages[1:] if not index_reader.headings else pages)
    lines += ['</section>', '</toc>', '<keywords>']
    for page, reader in pages:
        for h in reader.headings:
            ref = quoteattr(page + '#' + h.topic)
            if h.text:
                lines.append('<keyword name=%s id=%s ref=%s/>' % (quoteattr(h.text), quoteattr(h.topic), ref))
            else:
                lines.append('<keyword id=%s ref=%s/>' % (quoteattr(h.topic), ref))
            for k in h.keywords:
                if k != h.text:
                    lines.append('<keyword name=%s ref=%s/>' % (quoteattr(k), ref))
    lines += ['</keywords>', '<files>']
    lines += ['<file>%s</file>' % html.escape(f) for f in files]
    lines += ['</files>', '</filterSection>', '</QtHelpProject>', '']
    write_text(os.path.join(pages_out, name + '.qhp'), '\n'.join(lines))

    qhcp = ['<?xml version="1.0" encoding="UTF-8"?>',
            '<QHelpCollectionProject version="1.0">',
            '<docFiles>',
            '<generate><file><input>%s/%s.qhp</input><output>%s.qch</output></file></generate>'
            % (name, name, name),
            '<register><file>%s.qch</file></register>' % name,
            '</docFiles>',
            '</QHelpCollectionProject>', '']
    write_text(os.path.join(out, name + '.qhcp'), '\n'.join(qhcp))


def write_text(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()

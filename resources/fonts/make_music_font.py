#!/usr/bin/env python3
"""Generate the music font Melvora3.ttf from LilyPond's Emmentaler.

usage: make_music_font.py <out.ttf> [<emmentaler.otf>]

The outlines are converted from cubic (CFF) to quadratic TrueType curves,
scaled so that one staff space is 256 units (em = 1024 = four staff spaces),
and placed as glyph_map.py describes. The output is byte-for-byte the same
on every run.
"""

import ast
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

try:
    import fontTools  # noqa: F401
except ImportError:
    # The build may run an interpreter other than the system's one; the
    # Debian package python3-fonttools lives here.
    sys.path.append("/usr/lib/python3/dist-packages")

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import glyph_map  # noqa: E402

DEFAULT_SOURCE = "/usr/share/lilypond/2.24.1/fonts/otf/emmentaler-20.otf"
UNITS_PER_EM = 1024
EMM_SPACE = 250.0                     # Emmentaler-20: one staff space
BASE = glyph_map.SPACE / EMM_SPACE    # Emmentaler units -> ours
ASCENT = 5 * glyph_map.SPACE          # 1.25 em: TA_TOP places the baseline
DESCENT = 2 * glyph_map.SPACE         # five spaces below the top
FIXED_TIME = 3786912000             # 2024-01-01 00:00 UTC, seconds since 1904


def find_source(argv):
    if len(argv) > 2:
        return argv[2]
    if os.path.exists(DEFAULT_SOURCE):
        return DEFAULT_SOURCE
    base = "/usr/share/lilypond"
    for root, _dirs, files in sorted(os.walk(base)):
        if "emmentaler-20.otf" in files:
            return os.path.join(root, "emmentaler-20.otf")
    sys.exit("make_music_font: emmentaler-20.otf not found (install lilypond-fonts)")


def check_unique_codes():
    """A dict literal silently keeps the last of two equal keys; refuse that."""
    with open(os.path.join(HERE, "glyph_map.py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and any(
                isinstance(t, ast.Name) and t.id == "GLYPHS" for t in node.targets):
            seen = set()
            for key in node.value.keys:
                if isinstance(key, ast.Constant):
                    if key.value in seen:
                        sys.exit("make_music_font: code 0x%02X mapped twice" % key.value)
                    seen.add(key.value)


class Source:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()

    def draw(self, name, pen, transform):
        if name not in self.glyphs:
            sys.exit("make_music_font: Emmentaler has no glyph %r" % name)
        self.glyphs[name].draw(TransformPen(pen, transform))

    def bounds(self, name, transform):
        bp = BoundsPen(None)
        self.draw(name, bp, transform)
        return bp.bounds


def rect(pen, x0, y0, x1, y1):
    # PostScript direction (counter-clockwise), like the CFF outlines; the
    # conversion below reverses every contour for TrueType.
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.lineTo((x1, y1))
    pen.lineTo((x0, y1))
    pen.closePath()


def record_components(src, entry):
    """Draw the components of one glyph, in our units, before placing."""
    rec = RecordingPen()
    place = entry["place"]
    for component in entry["components"]:
        kind = component[0]
        if kind == "g":
            _, name, sx, sy, dx, dy = component
            src.draw(name, rec, (BASE * sx, 0, 0, BASE * sy, dx, dy))
        elif kind == "rect":
            rect(rec, *component[1:])
        elif kind == "poly":
            pts = component[1]
            rec.moveTo(pts[0])
            for p in pts[1:]:
                rec.lineTo(p)
            rec.closePath()
        elif kind == "head":
            _, name, width, ys = component
            b = src.bounds(name, (1, 0, 0, 1, 0, 0))
            sx = width / (b[2] - b[0])
            src.draw(name, rec, (sx, 0, 0, BASE * ys, -b[0] * sx, 0))
        elif kind == "flag":
            # Hangs from the stem end (y 0); scaled to its length, and to its
            # ink width when one is given.
            _, name, up, x, y, length = component[:6]
            b = src.bounds(name, (BASE, 0, 0, BASE, 0, 0))
            sy = BASE * length / (b[3] - b[1])
            sx = BASE
            if len(component) > 6:
                sx = BASE * component[6] / (b[2] - b[0])
            left = -glyph_map.STEM_WIDTH if up else 0
            src.draw(name, rec, (sx, 0, 0, sy, x + left - b[0] * sx / BASE, y))
        elif kind == "slant":
            _, name, scale, shear = component
            s = BASE * scale
            src.draw(name, rec, (s, 0, s * shear, s, 0, -250 * s))
        else:
            raise ValueError(kind)
    if "fitw" in place or "maxw" in place:
        bp = BoundsPen(None)
        rec.replay(bp)
        if bp.bounds:
            x0, _, x1, _ = bp.bounds
            width = place["fitw"] if "fitw" in place else min(place["maxw"], x1 - x0)
            sx = width / (x1 - x0)
            scaled = RecordingPen()
            rec.replay(TransformPen(scaled, (sx, 0, 0, 1, -x0 * sx, 0)))
            rec = scaled
    return rec


def placed(rec, place):
    bp = BoundsPen(None)
    rec.replay(bp)
    bounds = bp.bounds
    dx = dy = 0.0
    if bounds:
        x0, y0, x1, y1 = bounds
        if "left" in place:
            dx = place["left"] - x0
        elif "right" in place:
            dx = place["right"] - x1
        elif "cx" in place:
            dx = place["cx"] - (x0 + x1) / 2
        if "bottom" in place:
            dy = place["bottom"] - y0
        elif "cy" in place:
            dy = place["cy"] - (y0 + y1) / 2
    out = RecordingPen()
    rec.replay(TransformPen(out, (1, 0, 0, 1, dx, dy)))
    if "adv" in place:
        adv = place["adv"]
    elif bounds:
        adv = max(0, int(round(bounds[2] + dx)) + place.get("margin", 16))
    else:
        adv = 0
    return out, adv


def to_truetype(rec):
    ttpen = TTGlyphPen(None)
    rec.replay(Cu2QuPen(ttpen, max_err=0.5, reverse_direction=True))
    return ttpen.glyph()


def notdef():
    rec = RecordingPen()
    rect(rec, 40, 0, 400, 700)
    # inner counter, drawn the other way round
    rec.moveTo((80, 40))
    rec.lineTo((80, 660))
    rec.lineTo((360, 660))
    rec.lineTo((360, 40))
    rec.closePath()
    return to_truetype(rec), 440


def build(out_path, source_path):
    check_unique_codes()
    src = Source(source_path)
    order = [".notdef"]
    glyphs = {}
    metrics = {}
    glyphs[".notdef"], adv = notdef()
    metrics[".notdef"] = (adv, 40)
    cmap = {}
    advances = {}
    for code in sorted(glyph_map.GLYPHS):
        entry = glyph_map.GLYPHS[code]
        name = entry["place"].get("name", "mv%02X" % code)
        rec, adv = placed(record_components(src, entry), entry["place"])
        glyph = to_truetype(rec)
        advances[name] = adv
        order.append(name)
        glyphs[name] = glyph
        cmap[code] = name
        cmap[0xF000 + code] = name
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    for name in order:
        g = glyf[name]
        g.recalcBounds(glyf)
        lsb = g.xMin if g.numberOfContours else 0
        adv = advances[name] if name in advances else metrics[name][0]
        metrics[name] = (adv, lsb)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "copyright": "Outlines from Emmentaler, (c) 1996-2017 The LilyPond authors; SIL Open Font License 1.1",
        "familyName": "Melvora3",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Melvora3 Regular",
        "fullName": "Melvora3",
        "psName": "Melvora3",
        "version": "Version 1.000",
        "licenseDescription": "SIL Open Font License 1.1 (see LICENSE.Emmentaler)",
    }, mac=False)
    fb.setupOS2(
        sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
        usWinAscent=ASCENT, usWinDescent=DESCENT,
        fsSelection=0x0040 | 0x0080,           # regular, use typo metrics
        fsType=0, usWeightClass=400,
        ulCodePageRange1=1, ulCodePageRange2=0,
        achVendID="MLVR", version=4)
    fb.setupPost(keepGlyphNames=True)
    fb.setupHead(unitsPerEm=UNITS_PER_EM, created=FIXED_TIME, modified=FIXED_TIME,
                 fontRevision=1.0)
    fb.font.recalcTimestamp = False
    tmp = out_path + ".tmp"
    fb.save(tmp)
    os.replace(tmp, out_path)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    out_path = argv[1]
    build(out_path, find_source(argv))


if __name__ == "__main__":
    main(sys.argv)

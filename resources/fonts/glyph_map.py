"""Character codes of the music font Melvora3 and where their glyphs come from.

Units: the font has 1024 units per em and the em is four staff spaces, so one
staff space is 256 units -- the same 1/256 staff space in which the style
metrics (HeadWidth, stem points) are given. y grows upwards from the baseline.

Every glyph is drawn by the score code with the text alignment baseline/left,
so the origin of each glyph is the point the drawing code names:

  note heads    left edge of the head at x 0, centre of the head on the
                baseline (the baseline is the head's line or space); widths
                are the default HeadWidth: breve 512, whole 384, others 307;
                stems attach at {0, -43} (down) and {307, 43} (up)
  accidentals   drawn one staff space left of the head: the ink ends at
                x 218, centred vertically on the baseline (the altered step);
                "P" (double flat) is drawn two spaces left and ends at x 474;
                none reaches further left of the head than 1 1/4 spaces, the
                room the chord keeps for an accidental, less what a flag or
                a dot of the note before takes of it
  clefs         origin on the clef's line (G line, C line, F line); the
                clef starts at x 0
  octave sign   "H", a small 8 sitting on the baseline, starting at x 0
  rests         origin on the middle line (the rest's line position); the
                whole rest hangs from the line above the origin, the half
                and breve rests sit on the origin's line
  time          ":" and ";" centred on the middle line; digits 0-9 two
                spaces high and centred on their baseline (numerator one
                space above the middle line, denominator one below)
  flags         origin at the stem point at the stem end: for an up stem the
                stem's right edge, for a down stem its left edge; shortened
                so that they end before the head on the stems the chord
                layout gives; an up flag is narrowed to UP_FLAG_WIDTH, since
                it stands in the head's right width
  dot           "." sits 432 units (27/16 space) right of its origin,
                centred on the baseline: the augmentation dot, staccato and
                repeat dots all rely on this offset
  articulations centred on the baseline; the ink centre lies at the x the
                articulation drawing expects (tenuto 240, others 0-128)
  trill         "t" sits on the baseline; "l" is one wave period of two
                staff spaces that chains with the next one
  melody notes  head (as above) with stem and flag; stems 3.5 spaces long
                (32nds 4.5)
  tuplet digits 0xF6-0xFF: "0"-"9", small, italic, centred on the baseline
  palette       dynamics letters and the further symbols sit on the
                baseline like text, starting at x 0

Font metrics: ascent five staff spaces, descent two; text aligned at its top
(the multi-bar count, the palette buttons) thus has its baseline five spaces
below the top.

Each entry: code -> dict(components=[...], place=...). A component is
  ("g", emmentaler glyph name, sx, sy, dx, dy)   scaled, then moved (our units)
  ("rect", x0, y0, x1, y1)                        a filled rectangle
  ("poly", [(x, y), ...])                         a filled polygon
  ("head", name, width, sy)                       a head fitted to width, left at 0
  ("flag", name, up, x, y, length)                a flag hanging from (x, y)
  ("slant", name, scale, shear)                   scaled, slanted, centred on 0
Scales are relative to the base scale (Emmentaler staff space -> ours).
place: dict with optional keys
  left / right / cx   : put the ink's left edge / right edge / centre at x
  bottom / cy         : put the ink's bottom / vertical centre at y
  fitw                : scale the glyph horizontally to this ink width
                        (applied before the placing, its ink then starting
                        at x 0)
  maxw                : the same, only for a glyph wider than this
  adv                 : advance width (default: the ink's right edge plus
                        margin, at least 0)
  margin              : space after the ink (default 16)
  name                : glyph name
"""

SPACE = 256          # units per staff space
STEM_WIDTH = 24      # default LineWidth[0]
STEM_UP_X = 307      # xStemUp
STEM_Y = 43          # yStemUp (and -yStemDown)


def g(name, sx=1.0, sy=None, dx=0, dy=0):
    return ("g", name, sx, sx if sy is None else sy, dx, dy)


def head(name, width, yscale):
    return {"components": [g(name, 1.0, yscale)],
            "place": {"fitw": width, "left": 0, "adv": width}}


def accidental(name, right=218, adv=280, scale=0.92, fitw=None):
    place = {"right": right, "adv": adv}
    if fitw:
        place["fitw"] = fitw
    return {"components": [g(name, scale)], "place": place}


def rest(name, dy=0, fitw=None):
    return {"components": [g(name, 1.0, 1.0, 0, dy)], "place": {"fitw": fitw, "left": 0} if fitw else {}}


def centred(name, cx, scale=1.0, cy=0):
    return {"components": [g(name, scale)], "place": {"cx": cx, "cy": cy}}


def on_baseline(name, scale=1.0, left=0):
    return {"components": [g(name, scale)], "place": {"left": left, "bottom": 0}}


def keep(name, scale=1.0):
    return {"components": [g(name, scale)], "place": {}}


# Clefs are drawn 360 units left of their x, with 380 units of room left of
# it and 260 right (100 for the narrow form after the start of a voice); the
# next element's accidental and the flag of a note before a clef change
# need their share of the margin. The treble clef keeps below a framed bar
# number at its default place, 3.1 spaces above the middle line.
CLEF_WIDTH = 660
NARROW_CLEF_LEFT = 24
NARROW_CLEF_WIDTH = 480
G_CLEF_SCALE = 0.853


def clef(name):
    return {"components": [g(name)], "place": {"maxw": CLEF_WIDTH}}


def narrow_clef(name):
    return {"components": [g(name)], "place": {"maxw": NARROW_CLEF_WIDTH, "left": NARROW_CLEF_LEFT}}


# Time signature digits: two of them fit the time signature's right width.
DIGIT_WIDTH = 293


# Stem lengths of the melody notes, in units (7 half spaces; 9 for 32nds).
STEM_LEN = {2: 896, 3: 896, 4: 896, 5: 1152}
UP_FLAGS = {3: "flags.u3", 4: "flags.u4", 5: "flags.u5"}
DOWN_FLAGS = {3: "flags.d3", 4: "flags.d4", 5: "flags.d5"}

# Length of the flags by beam count 1-5. Stems are 7 half spaces up to the
# 16th, then one half space longer per value; a flag ends at the head (half
# a space of stem free) and the longer ones three quarters of a space before
# it, so they are shortened to these lengths.
FLAG_LENGTH = {1: 768, 2: 768, 3: 960, 4: 1088, 5: 1216}
FLAG_BEAMS = {"3": 1, "4": 2, "5": 3, "6": 4, "7": 5}
# Ink width of an up flag, the stem's width included.
UP_FLAG_WIDTH = 148


def melody_note(value, up):
    """Head with stem (and flag) as the chord drawing would draw it."""
    if value == 1:
        headname, width, ys = "noteheads.s1", 307, 0.95
    else:
        headname, width, ys = "noteheads.s2", 307, 0.96
    components = [("head", headname, width, ys)]
    length = STEM_LEN[value] if value >= 2 else 896
    if up:
        components.append(("rect", STEM_UP_X - STEM_WIDTH, STEM_Y, STEM_UP_X, length))
        if value in UP_FLAGS:
            components.append(("flag", UP_FLAGS[value], True, STEM_UP_X, length, FLAG_LENGTH[value - 2]))
    else:
        components.append(("rect", 0, -length, STEM_WIDTH, -STEM_Y))
        if value in DOWN_FLAGS:
            components.append(("flag", DOWN_FLAGS[value], False, 0, -length, FLAG_LENGTH[value - 2]))
    return {"components": components, "place": {"adv": 307}}


def flag(name, up):
    # The flag's ink starts at the stem: for an up flag at the stem's left
    # edge (one stem width left of the origin), for a down flag at 0. An up
    # flag stands beside the head, in the chord's right width: narrowed so
    # that an eighth's flag keeps clear of an accidental of the next note.
    component = ("flag", name, up, 0, 0, FLAG_LENGTH[FLAG_BEAMS[name[-1]]])
    if up:
        component += (UP_FLAG_WIDTH,)
    return {"components": [component], "place": {}}


def tuplet_digit(name):
    return {"components": [("slant", name, 0.6, 0.2)], "place": {"left": 10, "cy": 0}}


GLYPHS = {
    # -- text-like basics
    0x20: {"components": [], "place": {"adv": 196}},
    0x2C: on_baseline("scripts.rcomma", 1.0),            # breath mark
    0x2D: {"components": [g("hyphen")], "place": {"left": 0}},  # lyric hyphen
    0x2E: {"components": [g("dots.dot", 0.877)], "place": {"cx": 432, "cy": 0, "adv": 560}},

    # -- time signature digits and symbols
    **{0x30 + i: {"components": [g(n)], "place": {"maxw": DIGIT_WIDTH, "left": 0, "cy": 0, "margin": 40}}
       for i, n in enumerate(["zero", "one", "two", "three", "four", "five",
                              "six", "seven", "eight", "nine"])},
    0x3A: {"components": [g("timesig.C44")], "place": {"left": 0, "cy": 0}},
    0x3B: {"components": [g("timesig.C22")], "place": {"left": 0, "cy": 0}},

    # -- clefs: normal and narrow (after the start of a voice)
    0x41: keep("clefs.G", G_CLEF_SCALE),
    0x42: narrow_clef("clefs.G_change"),
    0x43: clef("clefs.C"),
    0x44: narrow_clef("clefs.C_change"),
    0x45: clef("clefs.F"),
    0x46: narrow_clef("clefs.F_change"),
    0x47: {"components": [g("clefs.percussion", 1.0, 1.0, -102, 0)], "place": {}},
    0x48: on_baseline("eight", 0.6),                     # octave sign

    # -- rests: whole, half, quarter, 8th, 16th, 32nd, 64th
    0x49: rest("rests.0", SPACE, fitw=340),
    0x4A: rest("rests.1", fitw=340),
    0x4B: rest("rests.2"),
    0x4C: rest("rests.3"),
    0x4D: rest("rests.4"),
    0x4E: rest("rests.5"),
    0x4F: rest("rests.6"),

    # -- accidentals: double flat, flat, natural, sharp, double sharp
    0x50: accidental("accidentals.flatflat", right=474, adv=514, fitw=227),
    0x51: accidental("accidentals.flat"),
    0x52: accidental("accidentals.natural"),
    0x53: accidental("accidentals.sharp", scale=0.774),
    0x54: accidental("accidentals.doublesharp", scale=0.783),

    # -- breve head
    0x55: head("noteheads.sM1", 512, 0.96),

    # -- trill sign and one period of its wave
    0x74: on_baseline("scripts.trill", 0.8),
    0x6C: {"components": [g("scripts.trill_element", 1.0, 1.0, 0, 0),
                     g("scripts.trill_element", 1.0, 1.0, 256, 0)],
           "place": {"left": -56 * 256 / 250, "cy": 115, "adv": 512}},

    # -- melody notes (heads with stems) and the reference notes
    0xA1: melody_note(1, False),
    0xA2: melody_note(2, True),
    0xA3: melody_note(2, False),
    0xA4: melody_note(3, True),
    0xA5: melody_note(3, False),
    0xA6: melody_note(4, True),
    0xA7: melody_note(4, False),
    0xA8: melody_note(5, True),
    0xA9: melody_note(5, False),
    0xAE: melody_note(1, True),

    # -- breve and long rests (2 and 4 bars), 1/128 rest
    0xB0: rest("rests.M1"),
    0xB1: rest("rests.M2"),
    0xDE: rest("rests.7"),

    # -- articulations, centred on the head by the drawing code
    0xC8: centred("scripts.tenuto", 240),
    # the wedges keep clear of the note: a little further out than centred
    0xC9: centred("scripts.ustaccatissimo", 64, 0.8, 32),
    0xCA: centred("scripts.sforzato", 128),
    0xCB: centred("scripts.umarcato", 64),
    0xCC: centred("scripts.upedalheel", 128, 0.9),        # soft beat
    0xCD: {"components": [("rect", -150, -90, 150, -40),       # heavy beat, above
                     ("rect", -22, -40, 22, 90)],
           "place": {"cx": 0, "cy": 0, "adv": 160}},
    0xCE: centred("scripts.dstaccatissimo", 64, 0.8, -32),
    0xCF: {"components": [("rect", -150, 40, 150, 90),         # heavy beat, below
                     ("rect", -22, -90, 22, 40)],
           "place": {"cx": 0, "cy": 0, "adv": 160}},

    # -- flags, by beam count 1-5 (stem up 230-233 and 223, down 234-237, 224)
    0xDF: flag("flags.u7", True),
    0xE0: flag("flags.d7", False),
    0xE6: flag("flags.u3", True),
    0xE7: flag("flags.u4", True),
    0xE8: flag("flags.u5", True),
    0xE9: flag("flags.u6", True),
    0xEA: flag("flags.d3", False),
    0xEB: flag("flags.d4", False),
    0xEC: flag("flags.d5", False),
    0xED: flag("flags.d6", False),

    # -- note heads: alternative breve, whole, half, black
    0xE1: head("noteheads.sM1double", 512, 0.96),
    0xE3: head("noteheads.s0", 384, 0.92),
    0xE4: head("noteheads.s1", 307, 0.95),
    0xE5: head("noteheads.s2", 307, 0.96),
    # head shapes 1-5 (rhombus, cross, cross/rhombus, triangle, square),
    # open for whole and half notes, black for the shorter ones: triangle
    # open and black, rhombus open and black, cross, circled cross, square
    # open and black
    0xEE: head("noteheads.s1do", 307, 1.1),
    0xEF: head("noteheads.s2do", 307, 1.1),
    0xF0: head("noteheads.s1mi", 307, 1.1),
    0xF1: head("noteheads.s2mi", 307, 1.1),
    0xF2: head("noteheads.s2cross", 307, 0.96),
    0xF3: head("noteheads.s2xcircle", 307, 0.85),
    0xF4: head("noteheads.s1la", 307, 0.96),
    0xF5: head("noteheads.s2la", 307, 0.96),

    # -- tuplet digits
    **{0xF6 + i: tuplet_digit(n)
       for i, n in enumerate(["zero", "one", "two", "three", "four", "five",
                              "six", "seven", "eight", "nine"])},

    # -- palette symbols (offered by the Symbols section of Melvora.dat)
    0x25: on_baseline("scripts.segno"),
    0x6F: on_baseline("scripts.coda"),
    0x75: on_baseline("scripts.ufermata"),
    0x76: on_baseline("scripts.dfermata"),
    0x65: on_baseline("scripts.ushortfermata"),
    0x67: on_baseline("scripts.ulongfermata"),
    0x2F: on_baseline("scripts.caesura.straight"),
    0x7E: on_baseline("scripts.turn"),
    0x6A: on_baseline("scripts.reverseturn"),
    0x77: on_baseline("scripts.prall"),
    0x79: on_baseline("scripts.mordent"),
    0x56: on_baseline("scripts.upbow"),
    0x5B: on_baseline("scripts.downbow"),
    0x2B: on_baseline("scripts.stopped"),
    0x63: on_baseline("scripts.flageolet"),
    0x28: {"components": [g("accidentals.leftparen")], "place": {"left": 0}},
    0x29: {"components": [g("accidentals.rightparen")], "place": {"left": 0}},
    0x64: on_baseline("pedal.Ped"),
    0x2A: on_baseline("pedal.*"),
    # dynamics letters keep Emmentaler's own placement and kerning overlaps
    0x70: keep("p"),
    0x66: keep("f"),
    0x6D: keep("m"),
    0x73: keep("s"),
    0x7A: keep("z"),
    0x72: keep("r"),
    0x6E: keep("n"),
}

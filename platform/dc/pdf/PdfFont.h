#pragma once
// One font as a PDF file embeds it. A document's text is written as glyph
// ids of the font's own numbering (Identity-H, CID = glyph id), so the font
// program holds only the glyphs used, kept under their ids, with their
// widths for the viewer and the text they stand for, which keeps the text
// searchable and copyable.
#include <QByteArray>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

class CPdfFontSubset {
public:
    explicit CPdfFontSubset(const QRawFont& font);

    const QRawFont& Font() const { return m_font; }
    // A glyph the document draws, with the characters it stands for (the
    // text of its cluster; empty where a glyph stands for none of its own).
    void Use(quint32 glyph, const QString& text);
    bool Empty() const { return m_used.empty(); }

    // What the writer puts in its font objects; the writer numbers them.
    struct Objects {
        QByteArray baseFont;       // six-letter subset tag, '+', PostScript name
        QByteArray fontProgram;    // the subset font file, uncompressed
        bool cff = false;          // OpenType with CFF outlines (FontFile3 /OpenType), else TrueType (FontFile2)
        QByteArray widths;         // the W array, e.g. "[3 [600] 17 [500 520]]", in 1/1000 em
        int defaultWidth = 0;      // DW
        QByteArray toUnicode;      // the ToUnicode CMap stream's content
        // The font descriptor, in 1/1000 em.
        int ascent = 0;
        int descent = 0;
        int capHeight = 0;
        int italicAngle = 0;
        int stemV = 80;
        int flags = 32;            // PDF font flags (symbolic, serif, italic, ...)
        QRect bbox;                // xMin, yMin as left(), top(); xMax, yMax as right(), bottom() (y up)
    };
    // False, with the reason, when the font cannot be embedded (no outline
    // tables, a licence that forbids embedding, a variable font, CFF glyphs
    // a viewer would look up by other ids, a subsetter refusal); the writer
    // then draws that text as outlines.
    bool Build(Objects& out, QString& error) const;

    // Whether a PDF viewer finds each of these glyphs of a font with CFF
    // outlines (its 'CFF ' table) under the glyph's own id, as the text is
    // written: always for a name-keyed font; for a CID-keyed one only where
    // its charset gives each of them its own id as CID. Build refuses the
    // font otherwise.
    static bool CffSelectsByGlyphId(const QByteArray& cffTable, const std::vector<quint32>& glyphs);

private:
    QRawFont m_font;
    std::map<quint32, QString> m_used;  // glyph id -> text
};

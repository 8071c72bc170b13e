#pragma once
// Formatted text laid out in twips, independent of any screen or printer,
// and drawn through the device-context facade.
//
// The layout runs on a fixed reference: fonts at their size in twips as
// pixel sizes, design metrics and no hinting, so that the same text at the
// same width always has the same lines and the same height. Lines break at
// word boundaries (a word longer than the line breaks anywhere); a line is
// as high as its fonts' ascent, descent and leading, raised or lowered text
// included. Paragraphs add their space before and after. Formatting stops
// at the page height, as a page of that height would.
//
// Drawing maps the layout's rectangle (width x height in twips) onto a
// rectangle in device pixels: every word goes out with TextOut at its
// place from the layout, in a font of its size scaled to the device, so a
// window, a printer, a PDF, an SVG file and a metafile recording all show
// the same lines at the same places. Where the device's font is wider than
// the layout's (hinting at screen sizes), a word moves right just enough to
// keep the space after the word before it. Only the lines that fit into the
// height are drawn (the first always).
#include "platform/Geometry.h"
#include "platform/dc/GdiObjects.h"
#include "platform/richedit/RichTextFormat.h"

#include <QString>

#include <vector>

class CDC;
class QTextDocument;

struct CRichTextLine {
    double top = 0;     // twips from the top of the text
    double bottom = 0;
};

// A piece of text in one font on one line, at most one word and the spaces
// after it.
struct CRichTextRun {
    int line = 0;
    double x = 0;          // twips from the left edge
    double baseline = 0;   // twips from the top, the vertical offset applied
    QString text;          // symbol fonts: glyph codes U+0020-U+00FF
    LOGFONT font;          // lfHeight: minus the size in twips
    COLORREF color = kRichAutoColor;
};

class CRichTextLayout {
public:
    int WidthTwips() const { return m_width; }
    // The formatted height: the bottom of the last line (with its
    // paragraph's space after), not limited to the page.
    int HeightTwips() const { return m_height; }
    // What measuring reports: the height within the page, plus 20.
    int MeasuredHeight() const;
    // Whether formatting stopped at the page height before the end.
    bool Truncated() const { return m_truncated; }
    const std::vector<CRichTextLine>& Lines() const { return m_lines; }
    const std::vector<CRichTextRun>& Runs() const { return m_runs; }

    // Draws the text of the twips rectangle (0, 0, WidthTwips, heightTwips)
    // into target (device pixels). The context's state is left as it was.
    void Draw(CDC& dc, const CRect& target, int heightTwips) const;

private:
    friend CRichTextLayout LayOutRichText(const QTextDocument&, int, int);
    int m_width = 0;
    int m_height = 0;
    bool m_truncated = false;
    std::vector<CRichTextLine> m_lines;
    std::vector<CRichTextRun> m_runs;
};

// Lays the document out at the width (at least 1 twip).
CRichTextLayout LayOutRichText(const QTextDocument& document, int widthTwips, int pageHeightTwips = kRichPageHeight);

#pragma once
// One or more lines of text in one font, placed at an offset from the
// anchor point and aligned left, centred or right at that point: free
// texts, expression marks, page texts (a "#" shows the page number) and
// single music-font symbols. The font scales with the owner staff's line
// distance.
//
// Lines are separated by CR (a CR LF pair counts as one break). The size is
// measured on the desktop at 100 % whenever the text is drawn, so the
// measured values follow the font and the staff.
#include "graphics/GraphicObject.h"
#include "graphics/MovedRectTracker.h"
#include "model/fonts/FontHandle.h"

#include <string>
#include <string_view>
#include <vector>

class CPlainTextObject : public CGraphicObject {
public:
    enum Alignment { alignLeft = 0, alignCenter = 1, alignRight = 2 };

    // A new text in the user's default text font; measured at once.
    explicit CPlainTextObject(CVoiceItem* owner, std::string text = std::string());
    // An empty text for a record to fill (the factory's): its font comes
    // with the record, so until one is read it has the text default rather
    // than asking the settings for the user's font.
    CPlainTextObject();

    // The base record, position, alignment (one byte), the font reference
    // and the text. Reading measures the text.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    // Measures, then draws each non-empty line on its baseline; on a page
    // being drawn the first "#" shows the page number.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // From the position, the measured size moved by the alignment offset
    // and the ascent; a music-font text's top lies half a line lower.
    CRect GetRect() const override;
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;

    // Measures the lines with the font at the owner staff's size: the
    // widest line, the line height, the ascent and the alignment offset.
    void Measure();
    // (width, line count x line height), document units.
    CSize GetSize() const { return CSize(m_nWidth, m_nLines * m_nLineHeight); }
    // The baseline point of the first line, document units.
    CPoint GetPosition() const;
    // The font's colour replaced.
    void SetColor(COLORREF color);

    const std::string& GetText() const { return m_strText; }
    void SetText(std::string text) { m_strText = std::move(text); }
    int GetAlignment() const { return m_nAlignment; }
    void SetAlignment(int alignment) { m_nAlignment = uint8_t(alignment); }
    const CFontHandle& GetFont() const { return m_font; }
    CFontHandle& GetFont() { return m_font; }
    // Position relative to the anchor point, object units.
    CPoint GetOffset() const { return m_position; }
    void SetOffset(CPoint position) { m_position = position; }
    int GetLineCount() const { return m_nLines; }
    int GetLineHeight() const { return m_nLineHeight; }
    int GetXOffset() const { return m_nXOffset; }
    int GetAscent() const { return m_nAscent; }

    // The lines of a text: each CR ends one, an LF right after it is
    // skipped.
    static std::vector<std::string_view> SplitLines(std::string_view text);

private:
    // The font record at the size of the owner staff.
    CFontRecord ScaledFont() const;

    uint8_t m_nAlignment = alignLeft;
    CFontHandle m_font;
    std::string m_strText;
    CPoint m_position;
    int m_nLines = 1;
    int m_nWidth = 0;
    int m_nLineHeight = 0;
    int m_nXOffset = 0;
    int m_nAscent = 0;
    // What the measured values were measured for.
    LOGFONT m_measuredFont;
    std::string m_measuredText;
    bool m_bMeasured = false;
};

// No handles: a plain text is only moved. The working rectangle is the
// text's where it shows.
class CPlainTextTracker : public CMovedRectTracker {
public:
    // The text measured first, its rectangle from the measure.
    void Attach(CGraphicObject* object) override;
    // The rectangle; a centred text also gets a tick above and below the
    // middle of its rectangle.
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;
};

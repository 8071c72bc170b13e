#pragma once
// Formatted text (fonts, sizes, styles, paragraphs) kept as RTF and shown
// in a rectangle of a given width placed relative to the anchor point; its
// height follows from the text at that width. Each field lays out its own
// RTF (the layouts are cached by bytes and width), so it draws the same on
// screen, printer, PDF and metafile.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"

#include <cstdint>
#include <optional>
#include <string>

class CTextFieldObject : public CGraphicObject {
public:
    static constexpr int DefaultWidth = 4000;  // document units, 40 mm
    static constexpr int32_t ZeroWidthAspect = 0x7FFFFFFF;

    // With a path, the text is the file's RTF (CFileException when it
    // cannot be read). With an owner the field stands with its top-left
    // corner at the anchor point; 40 mm wide and as high as its text.
    explicit CTextFieldObject(CVoiceItem* owner = nullptr, const std::string& rtfPath = std::string());

    // The base record, position, width, the aspect (height / width in 16.16,
    // the marker for no width: height 0), then the RTF bytes with their
    // count, without terminator. A count beyond the bytes left is a damaged
    // record. An aspect read is written back as long as it still gives the
    // field's height, so a field saves as it was read.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    CRect GetRect() const override;
    // The rectangle with room for the handles and the anchor mark.
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;
    bool IsEllipse() const { return false; }

    // The whole file becomes the text; true. CFileException when it cannot
    // be read (the text stays as it was).
    bool ReadRtfFile(const std::string& path);
    // The height of the text at a width, document units.
    int MeasureHeight(int width) const;
    // A document rectangle becomes position, width and height.
    void SetRect(const CRect& rect);

    // The RTF; empty: no text (an empty document, stored with length 0).
    const std::string& GetRtf() const { return m_strRtf; }
    void SetRtf(std::string rtf) { m_strRtf = std::move(rtf); }
    // Object units.
    CPoint GetPosition() const { return m_position; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    void SetGeometry(CPoint position, int width, int height);

private:
    CPoint m_position;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::string m_strRtf;
    std::optional<int32_t> m_readAspect;
};

// Two handles on the top edge: the left and the right end. Dragging one
// changes the width (at least 5 mm, wherever the handle was taken) and the
// height follows the re-flowed text.
class CTextFieldTracker : public CGraphicTracker {
public:
    static constexpr int MinWidth = 500;

    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int n) const override;
    int GetHandleCursor(int n) const override;
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int n) const override;
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    const CRect& GetWorkingRect() const { return m_rect; }
    CRect StoredRect() const { return Stored(m_rect); }

private:
    CRect m_rect;
};

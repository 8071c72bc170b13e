#pragma once
// A guitar chord grid: strings and frets as lines, an optional thick nut,
// open-string circles above the nut and finger dots between the frets. The
// grid is measured in object units, so it scales with the staff.
//
// The layout word: bit 0 thick nut; bit 1 open string ends (the strings run
// on half a fret space past the last fret); bit 2 vertical view (strings
// vertical, nut at the top; clear: strings horizontal, nut at the left);
// bits 4-5 fret spacing F (a fret space is a string space times (F + 2) /
// 2); bits 6-7 string spacing (a string space is 16 + 8 x value units);
// bits 8-11 strings; bits 12-15 frets. The grid has room for 8 strings and
// 8 frets: a word asking for more draws 8 and is kept as it is.
#include "graphics/GraphicObject.h"
#include "graphics/MovedRectTracker.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <functional>

class CGuitarDiagramObject : public CGraphicObject {
public:
    static constexpr uint16_t DefaultLayout = 0x4644;  // vertical, 6 strings, 4 frets, string space 24
    static constexpr uint16_t ThickNut = 0x0001;
    static constexpr uint16_t OpenEnds = 0x0002;
    static constexpr uint16_t Vertical = 0x0004;
    static constexpr int MaxLines = 8;
    // Finger values: 0 nothing, 1 open string, u >= 2 a dot in fret space u - 1.
    static constexpr int FingerCount = 8;

    explicit CGuitarDiagramObject(CVoiceItem* owner = nullptr);

    // The base record, position, colour (colour coding), the layout word
    // (two bytes) and the finger values, four bits each in one double word
    // (string i in bits 4i to 4i + 3).
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The grid from its position with GetSize, F units taller above and
    // below; what hit tests and the tracker use.
    CRect GetRect() const override;
    // What the drawing covers: the rectangle and everything drawn outside
    // it (the nut, the open-string circles, the open string ends, the
    // pen), so a repaint leaves nothing of it behind.
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;

    // (width, height) in object units: across the strings, (n - 1) string
    // spaces; along them, (open ends + 2F + 4) x frets x string space / 4.
    CSize GetSize() const;

    uint16_t GetLayout() const { return m_wLayout; }
    void SetLayout(uint16_t layout) { m_wLayout = layout; }
    int GetStrings() const { return (m_wLayout >> 8) & 15; }
    int GetFrets() const { return (m_wLayout >> 12) & 15; }
    int GetFretSpacing() const { return (m_wLayout >> 4) & 3; }
    int GetStringSpacing() const { return (m_wLayout >> 6) & 3; }
    // The string space in object units.
    int GetStringSpace() const { return 16 + 8 * GetStringSpacing(); }
    uint8_t GetFinger(int string) const { return m_fingers[size_t(string)]; }
    void SetFinger(int string, uint8_t value) { m_fingers[size_t(string)] = uint8_t(value & 15); }
    CPoint GetPosition() const { return m_position; }
    void SetPosition(CPoint position) { m_position = position; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

private:
    // What one drawing is made of, in device pixels.
    struct Shape {
        enum Kind { line, fill, openCircle, dot } kind;
        CPoint from, to;  // a line's ends; else the rectangle's corners
    };
    // Every shape of the drawing at origin (a document point), in the
    // drawing order, with the pen width it is drawn with.
    void ForEachShape(const CViewMapping& mapping, CPoint origin, const std::function<void(const Shape&)>& visit,
                      int* penWidth) const;
    int DrawnStrings() const;
    int DrawnFrets() const;

    uint16_t m_wLayout = DefaultLayout;
    std::array<uint8_t, FingerCount> m_fingers{};
    CPoint m_position{0, -256};
    COLORREF m_color = 0;
};

// No handles: the diagram is only moved, its rectangle where it shows.
class CGuitarTracker : public CMovedRectTracker {
public:
    CRect StoredRect() const { return Stored(m_rect); }
};

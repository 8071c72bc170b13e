#include "graphics/TrillLineObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicGlyphs.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <string>

CTrillLineObject::CTrillLineObject(CVoiceItem* owner) : CSpanObject(owner, 0, 128, -128) {}

void CTrillLineObject::Serialize(CArchive& ar)
{
    SerializeSpan(ar);
    CArchiveField f;
    f(m_bWithSign).SerializeByte(ar);
}

CGraphicObject* CTrillLineObject::Clone() const
{
    return new CTrillLineObject(*this);
}

int CTrillLineObject::GetType() const
{
    return graphicTrillLine;
}

int CTrillLineObject::WaveStartX(const CViewMapping& mapping, int leftX) const
{
    auto length = [&](int units) {
        UnitsToDoc(units);
        return mapping.ScaleX(units);
    };
    int x = leftX;
    if (m_bWithSign)
        x += length(24);
    return x + length(48);
}

bool CTrillLineObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint start, end;
    GetSpanAnchors(positionOverride, start, end);
    const int leftX = mapping.DocToDeviceX(LeftX(start));
    const int rightX = mapping.DocToDeviceX(RightX(end));
    const int y = mapping.DocToDeviceY(LineY(start));

    const CObjectMusicFont font(dc, mapping, *this);
    const COLORREF oldColor = dc.SetTextColor(ObjectInkColor(m_color));
    if (m_bWithSign)
        dc.TextOut(leftX, y, std::string(1, char(MusicGlyph::Trill)));
    int x = WaveStartX(mapping, leftX);
    int w = 64;
    UnitsToDoc(w);
    w = std::max(mapping.ScaleX(w), 1);
    const std::string wave(1, char(MusicGlyph::TrillWave));
    // Only the characters that can show: from one left of the clip to its
    // right edge.
    CRect clip;
    dc.GetClipBox(clip);
    if (x < clip.left - w)
        x += int((int64_t(clip.left) - w - x) / w * w);
    const int stop = int(std::min<int64_t>(int64_t(rightX) - w / 2, int64_t(clip.right) + w));
    while (x < stop) {
        dc.TextOut(x, y, wave);
        x += w;
    }
    dc.SetTextColor(oldColor);
    return true;
}

CGraphicTracker* CTrillLineObject::CreateTracker()
{
    return MakeSpanTracker<CTrillLineTracker>(*this);
}

CRect CTrillLineObject::GetRect() const
{
    const CPoint start = GetAnchorPoint(false);
    const CPoint end = GetAnchorPoint(true);
    return CRect(LeftX(start), HeightY(start, m_nHeight - 32), RightX(end), HeightY(end, m_nHeight));
}

void CTrillLineTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CRect r(m_nLeftX, m_nY - m_nStep, m_nRightX, m_nY);
    mapping.DocToDeviceRect(r);
    dc.Rectangle(r);
}

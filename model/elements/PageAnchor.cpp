#include "model/elements/PageAnchor.h"

#include "graphics/GraphicObjectList.h"

#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"

CVoiceItem* CPageAnchor::Clone() const
{
    CPageAnchor* anchor = new CPageAnchor;
    CopyChordPartTo(*anchor);
    anchor->m_nPageIndex = m_nPageIndex;
    return anchor;
}

void CPageAnchor::Serialize(CArchive& ar)
{
    ArchiveContext& context = ar.Context();
    // Cleared on every way out, so no later record loses its head.
    struct SkipGuard {
        ArchiveContext& context;
        explicit SkipGuard(ArchiveContext& c) : context(c) { context.skipExtensionBlock = true; }
        ~SkipGuard() { context.skipExtensionBlock = false; }
    } guard(context);
    CChord::Serialize(ar);
    context.elementExtension.clear();
}

int CPageAnchor::GetX(bool /*withOffset*/) const
{
    return 0;
}

void CPageAnchor::Draw(CDC& dc, const CViewMapping& mapping)
{
    // The page graphics, for their page, placed from the anchor point.
    const CPoint at(m_nAnchorX + m_x, m_nAnchorY);
    if (IsBackgroundPass() && GetGraphics())
        GetGraphics()->Draw(dc, mapping, CGraphicObjectList::LayerBehind, &at, m_nPageIndex + 1, 0);
    if (IsMusicPass() && !dc.IsPrinting() && m_nPageIndex == 0) {
        const int x = mapping.DocToDeviceX(m_nAnchorX);
        const int y = mapping.DocToDeviceY(m_nAnchorY);
        dc.FillSolidRect(CRect(x, y, x + MarkerSize, y + MarkerSize), g_DisplayColors[0]);
    }
    if (IsForegroundPass() && GetGraphics())
        GetGraphics()->Draw(dc, mapping, CGraphicObjectList::LayerFront, &at, m_nPageIndex + 1, 0);
}

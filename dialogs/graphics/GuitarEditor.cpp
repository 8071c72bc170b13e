#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/ColorPage.h"
#include "dialogs/graphics/GraphicKindEditors.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "dialogs/graphics/GuitarPage.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GuitarDiagramObject.h"

bool EditGuitarDiagramObject(CGraphicObject& object)
{
    auto* guitar = dynamic_cast<CGuitarDiagramObject*>(&object);
    if (!guitar)
        return false;
    using G = CGuitarDiagramObject;
    const uint16_t layout = guitar->GetLayout();
    CDlgPageGuitar page;
    page.m_nStrings = guitar->GetStrings() - 3;
    page.m_nFrets = guitar->GetFrets() - 3;
    page.m_nFretSpacing = guitar->GetFretSpacing();
    page.m_nStringSpacing = guitar->GetStringSpacing();
    page.m_nThickNut = layout & G::ThickNut ? 1 : 0;
    page.m_nOpenEnds = layout & G::OpenEnds ? 1 : 0;
    page.m_nVertical = layout & G::Vertical ? 1 : 0;
    for (int i = 0; i < G::FingerCount; ++i)
        page.m_fingers[size_t(i)] = guitar->GetFinger(i);
    CDlgPageColor color;
    color.m_color = guitar->GetColor();
    color.m_nMode = CDlgPageColor::modeColourOnly;

    CPropertySheetX sheet(GetGraphicTypeNameId(graphicGuitarDiagram), nullptr, 0);
    sheet.AddPage(&page);
    sheet.AddPage(&color);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;

    // Each field keeps to its bits; bit 3 is kept as it was.
    uint16_t rebuilt = uint16_t(layout & 0x0008);
    rebuilt |= page.m_nVertical ? G::Vertical : 0;
    rebuilt |= uint16_t(((page.m_nStrings + 3) & 15) << 8);
    rebuilt |= uint16_t(((page.m_nFrets + 3) & 15) << 12);
    rebuilt |= uint16_t((page.m_nStringSpacing & 3) << 6);
    rebuilt |= uint16_t((page.m_nFretSpacing & 3) << 4);
    rebuilt |= page.m_nThickNut ? G::ThickNut : 0;
    rebuilt |= page.m_nOpenEnds ? G::OpenEnds : 0;
    guitar->SetLayout(rebuilt);
    for (int i = 0; i < G::FingerCount; ++i)
        guitar->SetFinger(i, page.m_fingers[size_t(i)]);
    guitar->SetColor(color.m_color);
    return true;
}

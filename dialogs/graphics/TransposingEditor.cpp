#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/GraphicKindEditors.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "dialogs/graphics/RefnotePage.h"
#include "graphics/GraphicFactory.h"
#include "graphics/TransposingObject.h"

#include <algorithm>

bool EditTransposingObject(CGraphicObject& object)
{
    auto* transposing = dynamic_cast<CTransposingObject*>(&object);
    if (!transposing)
        return false;
    CPropertySheetX sheet(GetGraphicTypeNameId(graphicTransposing), nullptr, 0);
    CDlgPageRefnote page;
    // A stray step shows as the nearest note the page offers.
    page.m_nNote = std::clamp(transposing->GetCurrentSlot(), 0, CTransposingObject::SlotCount - 1);
    page.m_bChromatic = transposing->IsChromatic() ? 1 : 0;
    sheet.AddPage(&page);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    transposing->SetStep(page.m_nNote - CTransposingObject::StepToSlot);
    return true;
}

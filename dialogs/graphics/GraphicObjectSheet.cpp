#include "dialogs/graphics/GraphicObjectSheet.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/CommonGraphicPages.h"
#include "dialogs/graphics/CurrentSheet.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicSheetValues.h"
#include "platform/ui/MessageBox.h"

namespace {

int Check(bool value)
{
    return value ? 1 : 0;
}

}  // namespace

bool RunGraphicObjectSheet(CGraphicObject& object, CPropertySheetX& sheet)
{
    CGraphicSheetValues values = CGraphicSheetValues::FromObject(object);

    CDlgPageOffset offset;
    offset.m_nHorzRef = values.horzRef;
    offset.m_nVertRef = values.vertRef;
    offset.m_nMinDistance = values.minDistance;
    offset.m_nBehindNotes = Check(values.behindNotes);
    offset.m_nAnchorToLine = Check(values.anchorToLine);

    CDlgPageVisibility visibility;
    int* const visible[5] = {&visibility.m_nStemUp, &visibility.m_nStemDown, &visibility.m_nUpperVoice,
                             &visibility.m_nMainVoice, &visibility.m_nLowerVoice};
    for (int i = 0; i < 5; ++i)
        *visible[i] = Check(values.visible[i]);

    CDlgPagePagerange pagerange;
    int* const pages[3] = {&pagerange.m_nFirstPage, &pagerange.m_nOddPages, &pagerange.m_nEvenPages};
    for (int i = 0; i < 3; ++i)
        *pages[i] = Check(values.pages[i]);
    pagerange.m_nBehindNotes = Check(values.pageBehindNotes);

    if (values.pagesOnly) {
        sheet.AddPage(&pagerange);
    } else {
        sheet.AddPage(&offset);
        sheet.AddPage(&visibility);
    }

    const std::string key = GraphicSheetKey(object.GetType());
    g_CurrentSheet = &sheet;
    const int start = ReadCardIndex(key);
    // The sheet clamps the index to its pages when it opens.
    sheet.SetActivePage(start);
    g_CurrentSheetPage = start;
    const bool ok = sheet.DoModal() == IDOK;
    WriteCardIndex(key, g_CurrentSheetPage);
    g_CurrentSheet = nullptr;
    if (!ok)
        return false;

    values.horzRef = offset.m_nHorzRef;
    values.vertRef = offset.m_nVertRef;
    values.minDistance = offset.m_nMinDistance;
    values.behindNotes = offset.m_nBehindNotes != 0;
    values.anchorToLine = offset.m_nAnchorToLine != 0;
    for (int i = 0; i < 5; ++i)
        values.visible[i] = *visible[i] != 0;
    for (int i = 0; i < 3; ++i)
        values.pages[i] = *pages[i] != 0;
    values.pageBehindNotes = pagerange.m_nBehindNotes != 0;
    values.ApplyTo(object);
    return true;
}

bool RunGraphicObjectSheet(CGraphicObject& object)
{
    CPropertySheetX sheet(object.GetTypeName(), nullptr, 0);
    return RunGraphicObjectSheet(object, sheet);
}

#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/GraphicKindEditors.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "dialogs/graphics/TextPages.h"
#include "graphics/GraphicFactory.h"
#include "graphics/PlainTextObject.h"

bool EditPlainTextObject(CGraphicObject& object)
{
    auto* text = dynamic_cast<CPlainTextObject*>(&object);
    if (!text)
        return false;
    CDlgPageC2Text page;
    page.m_nAlignment = text->GetAlignment();
    // The fonts in use are the table's the text's font lives in, so an
    // object without owner (in the gallery) offers them too.
    page.m_pFonts = text->GetFont().GetTable();
    page.m_font = *text->GetFont().GetRecord();
    page.m_strText = text->GetText();

    CPropertySheetX sheet(GetGraphicTypeNameId(graphicPlainText), nullptr, 0);
    sheet.AddPage(&page);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    text->SetText(page.m_strText);
    text->GetFont().SetRecord(page.m_font);
    text->SetAlignment(page.m_nAlignment);
    text->Measure();
    return true;
}

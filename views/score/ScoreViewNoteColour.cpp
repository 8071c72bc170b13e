// Format/Colour: one colour for the marked elements and for the kinds of
// their graphic objects the "Apply to" page names, as one undo step.
#include "views/score/ScoreView.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/color/ColorRangePage.h"
#include "dialogs/graphics/ColorPage.h"
#include "document/actions/SystemActions.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/LineObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/SlurObject.h"
#include "graphics/SpanObject.h"
#include "model/elements/DurationItem.h"
#include "model/selection/RangeIterator.h"
#include "platform/ui/MessageBox.h"
#include "views/score/NoteCommandSupport.h"

#include <memory>

namespace {

constexpr const char* ColourSheetKey = "Color";

// The colour on one object as the page's choice of kinds says.
void ColourObject(CGraphicObject& object, COLORREF colour, const CDlgPageColorRange& kinds)
{
    // Outline and filling are decided separately, so one object may get both, either or neither. A
    // rectangle takes its outline colour in the line branch and its filling further down; an
    // object of no listed class is left as it is.
    const int type = object.GetType();
    if (kinds.AppliesToObject(type)) {
        if (auto* line = dynamic_cast<CLineObject*>(&object))
            line->SetColor(colour);  // lines, rectangles, wavy lines, hairpins, brackets
        else if (auto* polygon = dynamic_cast<CPolygonObject*>(&object))
            polygon->SetColor(colour);
        else if (auto* slur = dynamic_cast<CSlurObject*>(&object))
            slur->SetColor(colour);
        else if (auto* span = dynamic_cast<CSpanObject*>(&object))
            span->SetColor(colour);  // stave lines, repeat boxes
        else if (auto* text = dynamic_cast<CPlainTextObject*>(&object))
            text->SetColor(colour);
        else if (auto* diagram = dynamic_cast<CGuitarDiagramObject*>(&object))
            diagram->SetColor(colour);
    }
    if (kinds.AppliesToFilling(type)) {
        if (auto* rectangle = dynamic_cast<CRectangleObject*>(&object))
            rectangle->SetFillColor(colour);
        else if (auto* polygon = dynamic_cast<CPolygonObject*>(&object))
            polygon->SetFillColor(colour);
    }
}

}  // namespace

// Reads the colours in the range, lets the user choose, then walks the range again to apply the
// choice. Nothing in the score changes before the sheet is confirmed.
void ScoreView::OnNoteColour()
{
    Score* score = GetScore();
    // A single marked head counts as something to colour even when the selection is otherwise
    // empty.
    if (!score || (m_selection.IsEmpty() && !m_selection.HasSingleHead()))
        return;
    const CSelection range = CSelectionFacts::FoldRange(m_selection);
    auto first = CRangeIterator::Create(range, *score);
    if (!first || first->IsAtEnd())
        return;
    // Taken before any colour changes. The early returns below simply drop it, so a cancelled
    // sheet leaves no undo step.
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);

    CDlgPageColor colour(IDS_PAGE_COLOUR);
    // The page opens with the first element's colour, and one differing element is enough to mark
    // it as mixed: red, red, blue is mixed, red alone is not.
    colour.m_color = first->GetCurrent()->GetColor();
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next())
        if (it->GetCurrent()->GetColor() != colour.m_color)
            colour.m_bMixed = true;
    CDlgPageColorRange kinds;
    // The notes themselves are ticked when the sheet opens.
    kinds.m_nNotes = 1;
    CPropertySheetX sheet(IDS_COLOUR_SHEET, window());
    sheet.AddPage(&colour);
    sheet.AddPage(&kinds);
    if (CTabMemoryRun(sheet, ColourSheetKey).DoModal() != IDOK)
        return;
    // Confirmed without a colour chosen: nothing to give.
    if (colour.m_bMixed)
        return;
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next()) {
        CVoiceItem* element = it->GetCurrent();
        // The element's own colour and those of its objects are independent choices: with notes
        // unticked and slurs ticked, the slurs change and their notes do not.
        if (kinds.m_nNotes)
            element->SetColor(colour.m_color);
        // Only duration items are searched for graphic objects; other elements in the range can
        // take just the element colour above.
        if (const auto* item = dynamic_cast<const CDurationItem*>(element))
            if (const CGraphicObjectList* list = item->GetGraphics())
                for (CGraphicObject* object : list->GetObjects())
                    ColourObject(*object, colour.m_color, kinds);
    }
    // The snapshot is handed over after the changes and the step closed at once, so one undo takes
    // back the whole range. Colours move nothing, so the views are refreshed without a new layout.
    score->AddAction(std::move(snapshot));
    score->CloseUndoStep(IDS_COLOUR);
    score->UpdateAllViews(nullptr, 0, 0);
}

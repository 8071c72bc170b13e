#include "dialogs/graphics/LineKindEditors.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/ColorPage.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "dialogs/graphics/LinesPage.h"
#include "dialogs/graphics/ShapePages.h"
#include "graphics/GraphicFactory.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"

namespace {

// The sheet of a kind, captioned with its name's string (the rectangle's
// "Rectangle/ellipse" whole).
class CKindSheet : public CPropertySheetX {
public:
    explicit CKindSheet(const CGraphicObject& object) : CPropertySheetX(GetGraphicTypeNameId(object.GetType()), nullptr)
    {
    }
};

// The colour page of a line-like object: its colour, no thickness list.
void FillColour(CDlgPageColor& page, COLORREF color)
{
    page.m_nMode = CDlgPageColor::modeColourOnly;
    page.m_color = color;
}

int Check(bool value)
{
    return value ? 1 : 0;
}

}  // namespace

bool EditLineObject(CGraphicObject& object)
{
    auto* line = dynamic_cast<CLineObject*>(&object);
    if (!line || object.GetType() != graphicLine)
        return false;
    CKindSheet sheet(object);
    CDlgPageColor colour(IDS_PAGE_COLOUR);
    colour.m_nMode = CDlgPageColor::modeLine;
    colour.m_nThickness = line->GetWidth();
    colour.m_color = line->GetColor();
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    // An entry left unselected keeps the width.
    if (colour.m_nThickness >= 1)
        line->SetWidth(colour.m_nThickness);
    line->SetColor(colour.m_color);
    return true;
}

bool EditRectangleObject(CGraphicObject& object)
{
    auto* rect = dynamic_cast<CRectangleObject*>(&object);
    if (!rect)
        return false;
    CKindSheet sheet(object);
    CDlgPageColor border(IDS_PAGE_BORDER);
    border.m_nMode = CDlgPageColor::modeOptionalLine;
    border.m_nThickness = rect->GetWidth();
    border.m_color = rect->GetColor();
    CDlgPageColor filling(IDS_PAGE_FILLING);
    filling.m_nMode = CDlgPageColor::modeFilling;
    filling.m_bFilled = rect->IsFilled();
    filling.m_color = rect->GetFillColor();
    CDlgPageRectForm form;
    form.m_nShape = rect->GetShapeKind();
    form.m_nRadius = form.m_nShape == 2 ? rect->GetShape() : 32;
    sheet.AddPage(&border);
    sheet.AddPage(&filling);
    sheet.AddPage(&form);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    if (border.m_nThickness >= 0)
        rect->SetWidth(border.m_nThickness);
    rect->SetColor(border.m_color);
    rect->SetFilled(filling.m_bFilled);
    rect->SetFillColor(filling.m_color);
    // A rounded shape of radius 0 is a plain rectangle.
    rect->SetShape(form.m_nShape == 1 ? -1 : form.m_nShape == 2 ? form.m_nRadius : 0);
    return true;
}

bool EditWavyLineObject(CGraphicObject& object)
{
    auto* wavy = dynamic_cast<CWavyLineObject*>(&object);
    if (!wavy)
        return false;
    CKindSheet sheet(object);
    CDlgPageWavyLine form;
    form.m_nFit = Check(wavy->KeepsWaveShape());
    form.m_nWavelength = wavy->GetWavelength();
    CDlgPageColor colour;
    FillColour(colour, wavy->GetColor());
    sheet.AddPage(&form);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    wavy->SetWavelength(form.m_nWavelength);
    wavy->SetKeepWaveShape(form.m_nFit != 0);
    wavy->SetColor(colour.m_color);
    return true;
}

bool EditTupletBracketObject(CGraphicObject& object)
{
    auto* bracket = dynamic_cast<CTupletBracketObject*>(&object);
    if (!bracket)
        return false;
    CKindSheet sheet(object);
    CDlgPageBracket general;
    general.m_nPlacement = bracket->GetPlacement();
    general.m_nNumber = bracket->GetNumber() - 1;
    CDlgPageColor colour;
    FillColour(colour, bracket->GetColor());
    sheet.AddPage(&general);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    bracket->SetPlacement(general.m_nPlacement);
    bracket->SetNumber(general.m_nNumber + 1);
    bracket->SetColor(colour.m_color);
    return true;
}

bool EditHairpinObject(CGraphicObject& object)
{
    auto* hairpin = dynamic_cast<CHairpinObject*>(&object);
    if (!hairpin)
        return false;
    CKindSheet sheet(object);
    DlgPageWedge wedge;
    wedge.m_nOpening = hairpin->GetOpening();
    wedge.m_nDirection = Check(hairpin->IsDecrescendo());
    CDlgPageColor colour;
    FillColour(colour, hairpin->GetColor());
    sheet.AddPage(&wedge);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    hairpin->SetOpening(wedge.m_nOpening);
    hairpin->SetDecrescendo(wedge.m_nDirection > 0);
    hairpin->SetColor(colour.m_color);
    return true;
}

bool EditSlurObject(CGraphicObject& object)
{
    auto* slur = dynamic_cast<CSlurObject*>(&object);
    if (!slur)
        return false;
    CKindSheet sheet(object);
    CDlgPageSlur shape;
    shape.m_nEndThickness = slur->GetEndThickness();
    shape.m_nMiddleThickness = slur->GetMiddleThickness();
    shape.m_nDashSpace = slur->GetDashSpace();
    shape.m_nLineLength = slur->GetDashLength();
    shape.m_nKeepDirection = Check(slur->KeepsShape());
    CDlgPageColor colour;
    FillColour(colour, slur->GetColor());
    sheet.AddPage(&shape);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    slur->SetEndThickness(shape.m_nEndThickness);
    slur->SetMiddleThickness(shape.m_nMiddleThickness);
    slur->SetDashSpace(shape.m_nDashSpace);
    slur->SetDashFlags((shape.m_nLineLength & CSlurObject::DashLengthMask) |
                       (shape.m_nKeepDirection ? CSlurObject::NoAdaptBit : 0));
    slur->SetColor(colour.m_color);
    return true;
}

bool EditPolygonObject(CGraphicObject& object)
{
    auto* polygon = dynamic_cast<CPolygonObject*>(&object);
    if (!polygon)
        return false;
    CKindSheet sheet(object);
    CDlgPageColor border(IDS_PAGE_BORDER);
    border.m_nMode = CDlgPageColor::modeOptionalLine;
    border.m_nThickness = polygon->GetWidth();
    border.m_color = polygon->GetColor();
    CDlgPageColor filling(IDS_PAGE_FILLING);
    filling.m_nMode = CDlgPageColor::modeFilling;
    filling.m_bFilled = polygon->IsFilled();
    filling.m_color = polygon->GetFillColor();
    CDlgPageScale transform;
    transform.m_nCorners = polygon->GetCornerCount();
    transform.m_nMirror = 0;
    transform.m_nForm = 0;
    transform.m_nNotch = 50;
    transform.m_nRotation = 0;
    transform.m_nWidthNum = transform.m_nWidthDen = 100;
    transform.m_nHeightNum = transform.m_nHeightDen = 100;
    sheet.AddPage(&border);
    sheet.AddPage(&filling);
    sheet.AddPage(&transform);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    if (border.m_nThickness >= 0)
        polygon->SetWidth(border.m_nThickness);
    polygon->SetColor(border.m_color);
    polygon->SetFillColor(filling.m_color);
    polygon->SetFilled(filling.m_bFilled);
    if (transform.m_nCorners != polygon->GetCornerCount() && transform.m_nCorners >= 0)
        polygon->MakeRegular(transform.m_nCorners);
    if (transform.m_nForm == 1)
        polygon->MakeRegular(polygon->GetCornerCount());
    else if (transform.m_nForm == 2)
        polygon->MakeStar(transform.m_nNotch);
    // A denominator of 0 never reaches here (the page refuses it); one
    // would leave that axis unscaled.
    auto ratio = [](int& num, int& den) {
        if (den == 0)
            num = den = 1;
    };
    ratio(transform.m_nWidthNum, transform.m_nWidthDen);
    ratio(transform.m_nHeightNum, transform.m_nHeightDen);
    polygon->Transform(transform.m_nMirror, transform.m_nRotation, transform.m_nWidthNum, transform.m_nWidthDen,
                       transform.m_nHeightNum, transform.m_nHeightDen);
    return true;
}

bool EditTrillLineObject(CGraphicObject& object)
{
    auto* trill = dynamic_cast<CTrillLineObject*>(&object);
    if (!trill)
        return false;
    CKindSheet sheet(object);
    CDlgPageTrill form;
    form.m_nSign = trill->HasTrillSign() ? 0 : 1;
    CDlgPageColor colour(IDS_PAGE_COLOUR);
    FillColour(colour, trill->GetColor());
    sheet.AddPage(&form);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    trill->SetColor(colour.m_color);
    trill->SetTrillSign(form.m_nSign != 1);
    return true;
}

bool EditStaveLinesObject(CGraphicObject& object)
{
    auto* lines = dynamic_cast<CStaveLinesObject*>(&object);
    if (!lines)
        return false;
    CKindSheet sheet(object);
    CDlgPageLines page;
    for (int p = CStaffLineSet::LowestPosition; p <= CStaffLineSet::HighestPosition; ++p)
        page.m_lines[size_t(p + 5)] = uint8_t(lines->GetLineSet().GetLine(p));
    // An object has no barline of its own.
    page.m_bBarlineDisabled = true;
    page.m_nBarlineFrom = page.m_nBarlineTo = 5;
    CDlgPageColor colour(IDS_PAGE_COLOUR);
    FillColour(colour, lines->GetColor());
    sheet.AddPage(&page);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    for (int p = CStaffLineSet::LowestPosition; p <= CStaffLineSet::HighestPosition; ++p)
        lines->GetLineSet().SetLine(p, page.m_lines[size_t(p + 5)]);
    lines->SetColor(colour.m_color);
    return true;
}

bool EditRepeatBoxObject(CGraphicObject& object)
{
    auto* box = dynamic_cast<CRepeatBoxObject*>(&object);
    if (!box)
        return false;
    CKindSheet sheet(object);
    CDlgPageVolta shape;
    shape.m_nLeftClosing = Check(box->IsLeftClosed());
    shape.m_nRightClosing = Check(box->IsRightClosed());
    shape.m_nBroken = Check(box->IsBroken());
    shape.m_nIndividually = Check(box->IsIndividually());
    shape.m_nOpenUpward = Check(box->IsOpenUpward());
    const int first = box->GetFirstNumber();
    const int last = box->GetLastNumber();
    if (last == 0) {
        shape.m_nNumbering = 0;
        shape.m_nSingleNumber = 0;
        shape.m_nFirstNumber = 0;
        shape.m_nLastNumber = 1;
    } else if (first == last) {
        shape.m_nNumbering = 1;
        shape.m_nSingleNumber = first - 1;
        shape.m_nFirstNumber = 0;
        shape.m_nLastNumber = 1;
    } else {
        shape.m_nNumbering = 2;
        shape.m_nSingleNumber = shape.m_nFirstNumber = first - 1;
        shape.m_nLastNumber = last - 1;
    }
    CDlgPageColor colour(IDS_PAGE_COLOUR);
    FillColour(colour, box->GetColor());
    sheet.AddPage(&shape);
    sheet.AddPage(&colour);
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    box->SetColor(colour.m_color);
    switch (shape.m_nNumbering) {
    case 1: box->SetNumbers(shape.m_nSingleNumber + 1, shape.m_nSingleNumber + 1); break;
    case 2: box->SetNumbers(shape.m_nFirstNumber + 1, shape.m_nLastNumber + 1); break;
    default: box->SetNumbers(1, 0); break;
    }
    box->SetLeftClosed(shape.m_nLeftClosing != 0);
    box->SetRightClosed(shape.m_nRightClosing != 0);
    box->SetBroken(shape.m_nBroken != 0);
    box->SetIndividually(shape.m_nIndividually != 0);
    box->SetOpenUpward(shape.m_nOpenUpward != 0);
    return true;
}

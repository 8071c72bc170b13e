#include "dialogs/color/ColorRangePage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "graphics/GraphicFactory.h"

#include <QAbstractButton>

namespace {

void BuildColorRangePage(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Give the colour to:", {7, 6, 200, 15});
    h.AddControl(CControlKind::CheckBox, 1701, "&Notes etc.", {12, 18, 220, 28}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, 1702, "&Slurs", {12, 30, 220, 40});
    h.AddControl(CControlKind::CheckBox, 1703, "(De-)&Crescendo-Symbols", {12, 42, 220, 52});
    h.AddControl(CControlKind::CheckBox, 1704, "&Repeat boxes", {12, 54, 220, 64});
    h.AddControl(CControlKind::CheckBox, 1705, "&Triplet brackets", {12, 66, 220, 76});
    h.AddControl(CControlKind::CheckBox, 1706, "Sta&ve lines", {12, 78, 220, 88});
    h.AddControl(CControlKind::CheckBox, 1707, "&Wavy lines", {12, 90, 220, 100});
    h.AddControl(CControlKind::CheckBox, 1709, "&Lines, borders of rectangles, polygons etc.", {12, 102, 220, 112});
    h.AddControl(CControlKind::CheckBox, 1708, "&Filled area of rectangles, polygons etc.", {12, 114, 220, 124});
    h.AddControl(CControlKind::CheckBox, 1710, "&Unformatted text", {12, 126, 220, 136});
    h.AddControl(CControlKind::CheckBox, 1711, "&Guitar diagrams", {12, 138, 220, 148});
    h.AddControl(CControlKind::PushButton, 1501, "&All", {12, 154, 62, 168}, CtlGroup);
    h.AddControl(CControlKind::PushButton, 1502, "N&one", {66, 154, 116, 168});
}

const CDialogTemplateRegistrar colorRangePage({IDD_PAGE_COLOR_RANGE, "Apply to", {230, 174}, BuildColorRangePage});

}  // namespace

CDlgPageColorRange::CDlgPageColorRange() : CPropertyPageX(IDD_PAGE_COLOR_RANGE, 0) {}

bool CDlgPageColorRange::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    OnClicked(1501, [this] { OnAll(); });
    OnClicked(1502, [this] { OnNone(); });
    return true;
}

void CDlgPageColorRange::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, 1701, m_nNotes);
    DDX_Check(pDX, 1702, m_nSlurs);
    DDX_Check(pDX, 1703, m_nHairpins);
    DDX_Check(pDX, 1704, m_nRepeatBoxes);
    DDX_Check(pDX, 1705, m_nTupletBrackets);
    DDX_Check(pDX, 1706, m_nStaveLines);
    DDX_Check(pDX, 1707, m_nWavyLines);
    DDX_Check(pDX, 1708, m_nFillings);
    DDX_Check(pDX, 1709, m_nLines);
    DDX_Check(pDX, 1710, m_nPlainTexts);
    DDX_Check(pDX, 1711, m_nGuitarDiagrams);
}

void CDlgPageColorRange::OnAll()
{
    for (int id = 1702; id <= 1711; ++id)
        if (auto* box = GetDlgItemAs<QAbstractButton>(id))
            box->setChecked(true);
}

void CDlgPageColorRange::OnNone()
{
    for (int id = 1702; id <= 1711; ++id)
        if (auto* box = GetDlgItemAs<QAbstractButton>(id))
            box->setChecked(false);
}

bool CDlgPageColorRange::AppliesToObject(int typeCode) const
{
    switch (typeCode) {
    case graphicSlur: return m_nSlurs != 0;
    case graphicHairpin: return m_nHairpins != 0;
    case graphicRepeatBox: return m_nRepeatBoxes != 0;
    case graphicTupletBracket: return m_nTupletBrackets != 0;
    case graphicStaveLines: return m_nStaveLines != 0;
    case graphicWavyLine: return m_nWavyLines != 0;
    case graphicRectangle:
    case graphicLine:
    case graphicPolygon: return m_nLines != 0;
    case graphicPlainText: return m_nPlainTexts != 0;
    case graphicGuitarDiagram: return m_nGuitarDiagrams != 0;
    default: return false;
    }
}

bool CDlgPageColorRange::AppliesToFilling(int typeCode) const
{
    return (typeCode == graphicRectangle || typeCode == graphicPolygon) && m_nFillings != 0;
}

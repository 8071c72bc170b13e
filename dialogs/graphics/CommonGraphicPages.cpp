#include "dialogs/graphics/CommonGraphicPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/SharedControls.h"
#include "resources/StringIds.h"

#include <QComboBox>

#include <cstdio>
#include <string>

namespace {

constexpr int MinDistanceEntries = 9;

void BuildOffset(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Reference point", {7, 4, 223, 66});
    h.AddLabelled(CControlKind::ComboList, CDlgPageOffset::IDC_HORZ_REF, "&Horizontal:", {14, 18, 215, 78}, 70,
                  IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::ComboList, CDlgPageOffset::IDC_VERT_REF, "&Vertical:", {14, 40, 215, 110}, 70,
                  IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::CheckBox, CDlgPageOffset::IDC_BEHIND, "&Behind notes", {14, 74, 215, 86}, CtlGroup);
    // Created hidden and never shown: their values pass through.
    h.AddControl(CControlKind::CheckBox, CDlgPageOffset::IDC_ANCHOR, "&Anchor to stave line", {14, 92, 215, 104},
                 CtlHidden | CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Minimum spacing from\n middle line of stave",
                 {14, 108, 110, 126}, CtlHidden);
    h.AddControl(CControlKind::ComboList, CDlgPageOffset::IDC_MIN_DISTANCE, "", {112, 110, 160, 170},
                 CtlHidden | CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Lines", {164, 112, 215, 122}, CtlHidden);
}

void BuildVisibility(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Visible", {7, 4, 223, 42});
    h.AddControl(CControlKind::CheckBox, CDlgPageVisibility::IDC_FIRST, "when stems point &up", {14, 16, 215, 27},
                 CtlGroup);
    h.AddControl(CControlKind::CheckBox, CDlgPageVisibility::IDC_FIRST + 1, "when stems point &down",
                 {14, 28, 215, 39});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Visible", {7, 48, 223, 98});
    h.AddControl(CControlKind::CheckBox, CDlgPageVisibility::IDC_FIRST + 2, "in u&pper voice", {14, 60, 215, 71},
                 CtlGroup);
    h.AddControl(CControlKind::CheckBox, CDlgPageVisibility::IDC_FIRST + 3, "in &main voice", {14, 72, 215, 83});
    h.AddControl(CControlKind::CheckBox, CDlgPageVisibility::IDC_FIRST + 4, "in &lower voice", {14, 84, 215, 95});
}

void BuildPagerange(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Shown on", {7, 4, 223, 54});
    h.AddControl(CControlKind::CheckBox, CDlgPagePagerange::IDC_FIRST_CHECK, "&page 1", {14, 16, 215, 27},
                 CtlGroup);
    h.AddControl(CControlKind::CheckBox, CDlgPagePagerange::IDC_FIRST_CHECK + 1, "the o&dd pages from page 3 on",
                 {14, 28, 215, 39});
    h.AddControl(CControlKind::CheckBox, CDlgPagePagerange::IDC_FIRST_CHECK + 2, "the e&ven pages",
                 {14, 40, 215, 51});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Quick choice", {7, 58, 223, 110});
    const char* const labels[6] = {"Side &1", "Sides &3, 5, 7, ...", "&Even sides",
                                   "&Odd sides", "From side &2", "&All sides"};
    for (int i = 0; i < 6; ++i) {
        const int x = i % 2 == 0 ? 14 : 118, y = 70 + (i / 2) * 13;
        h.AddControl(CControlKind::PushButton, CDlgPagePagerange::IDC_FIRST_PRESET + i, labels[i],
                     {x, y, x + 98, y + 12}, i == 0 ? CtlGroup : 0u);
    }
    h.AddControl(CControlKind::CheckBox, CDlgPagePagerange::IDC_FIRST_CHECK + 3, "&Behind the notes",
                 {14, 116, 215, 127}, CtlGroup);
}

const CDialogTemplateRegistrar offsetPage({IDD_PAGE_OFFSET, "Position", {230, 146}, BuildOffset});
const CDialogTemplateRegistrar visibilityPage({IDD_PAGE_VISIBILITY, "Visibility", {230, 146}, BuildVisibility});
const CDialogTemplateRegistrar pagerangePage({IDD_PAGE_PAGERANGE, "Pages", {230, 146}, BuildPagerange});

// The distances in half line distances: "0", "0.5", "1", ... "4" with the
// locale's separator.
std::string MinDistanceText(int index)
{
    char text[16];
    if (index % 2 == 0)
        std::snprintf(text, sizeof text, "%d", index / 2);
    else
        std::snprintf(text, sizeof text, "%d%c5", index / 2, DecimalSeparator());
    return text;
}

}  // namespace

// ---------------------------------------------------------------- Position

CDlgPageOffset::CDlgPageOffset() : CPropertyPageX(IDD_PAGE_OFFSET, 0) {}

bool CDlgPageOffset::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_HORZ_REF, IDS_HORZ_REF_FIRST, 2);
    FillComboFromStringTable(this, IDC_VERT_REF, IDS_VERT_REF_FIRST, 6);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MIN_DISTANCE))
        for (int i = 0; i < MinDistanceEntries; ++i)
            ComboAddString(combo, MinDistanceText(i));
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageOffset::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_HORZ_REF, m_nHorzRef);
    DDX_CBIndex(pDX, IDC_VERT_REF, m_nVertRef);
    // The combo is never shown: a value it cannot show stays as it came.
    int distance = m_nMinDistance;
    DDX_CBIndex(pDX, IDC_MIN_DISTANCE, distance);
    if (!pDX->m_bSaveAndValidate || distance >= 0)
        m_nMinDistance = distance;
    DDX_Check(pDX, IDC_BEHIND, m_nBehindNotes);
    DDX_Check(pDX, IDC_ANCHOR, m_nAnchorToLine);
}

// ---------------------------------------------------------------- Visibility

CDlgPageVisibility::CDlgPageVisibility() : CPropertyPageX(IDD_PAGE_VISIBILITY, 0) {}

void CDlgPageVisibility::DoDataExchange(CDataExchange* pDX)
{
    int* const members[5] = {&m_nStemUp, &m_nStemDown, &m_nUpperVoice, &m_nMainVoice, &m_nLowerVoice};
    for (int i = 0; i < 5; ++i)
        DDX_Check(pDX, IDC_FIRST + i, *members[i]);
}

// ---------------------------------------------------------------- Pages

CDlgPagePagerange::CDlgPagePagerange() : CPropertyPageX(IDD_PAGE_PAGERANGE, 0) {}

bool CDlgPagePagerange::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int i = 0; i < 6; ++i)
        OnClicked(IDC_FIRST_PRESET + i, [this, i] { OnPreset(i); });
    return true;
}

void CDlgPagePagerange::DoDataExchange(CDataExchange* pDX)
{
    int* const members[4] = {&m_nFirstPage, &m_nOddPages, &m_nEvenPages, &m_nBehindNotes};
    for (int i = 0; i < 4; ++i)
        DDX_Check(pDX, IDC_FIRST_CHECK + i, *members[i]);
}

void CDlgPagePagerange::OnPreset(int preset)
{
    // Page 1, odd pages from 3, even pages.
    static constexpr int sets[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}};
    if (preset < 0 || preset >= 6)
        return;
    m_nFirstPage = sets[preset][0];
    m_nOddPages = sets[preset][1];
    m_nEvenPages = sets[preset][2];
    UpdateDataIfCreated(false);
}

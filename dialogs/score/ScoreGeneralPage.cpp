#include "dialogs/score/ScoreGeneralPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/score/MusicPicture.h"
#include "model/font/MusicGlyphs.h"

namespace {

constexpr int IDC_REDUNDANT_NATURALS = 1701;
constexpr int IDC_SYSTEM_DIVIDER = 1703;
constexpr int IDC_TRADITIONAL = 1401;
constexpr int IDC_NO_JUSTIFICATION = 1403;
constexpr int IDC_TEMPLATE_NOTE = 1851;
constexpr int IDC_PICTURE_TRADITIONAL = 1811;
constexpr int IDC_PICTURE_MODERN = 1812;
constexpr int IDC_PICTURE_DIVIDER = 1813;
constexpr int IDC_PICTURE_NATURALS = 1814;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Breve notes", {7, 4, 120, 58});
    h.AddControl(CControlKind::RadioButton, IDC_TRADITIONAL, "&traditional", {14, 16, 74, 28}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&modern", {14, 38, 74, 50});
    h.AddWidget(new CMusicPicture, IDC_PICTURE_TRADITIONAL, {78, 14, 112, 32});
    h.AddWidget(new CMusicPicture, IDC_PICTURE_MODERN, {78, 35, 112, 53});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Vertical justification", {126, 4, 243, 58});
    h.AddControl(CControlKind::RadioButton, IDC_NO_JUSTIFICATION, "&no justification", {133, 16, 236, 26},
                 CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1404, "all e&xcept last page", {133, 29, 236, 39});
    h.AddControl(CControlKind::RadioButton, 1405, "&all pages", {133, 42, 236, 52});
    h.AddControl(CControlKind::CheckBox, IDC_SYSTEM_DIVIDER, "&Divide systems visually with two strokes",
                 {7, 66, 200, 78}, CtlGroup);
    h.AddWidget(new CMusicPicture, IDC_PICTURE_DIVIDER, {205, 62, 243, 82});
    h.AddControl(CControlKind::CheckBox, IDC_REDUNDANT_NATURALS, "&Key change showing redundant naturals",
                 {7, 88, 200, 100}, CtlGroup);
    h.AddWidget(new CMusicPicture, IDC_PICTURE_NATURALS, {205, 84, 243, 104});
    h.AddControl(CControlKind::Static, IDC_TEMPLATE_NOTE,
                 "The staves, their names and distances are set in the template system.", {7, 110, 243, 128});
}

const CDialogTemplateRegistrar scoreGeneralPage({IDD_PAGE_SCORE_GENERAL, "General", {250, 132}, Build});

}  // namespace

CDlgScore::CDlgScore(unsigned captionId) : CPropertyPageX(IDD_PAGE_SCORE_GENERAL, captionId) {}

bool CDlgScore::OnInitDialog()
{
    using G = CMusicPicture::Glyph;
    if (auto* p = GetDlgItemAs<CMusicPicture>(IDC_PICTURE_TRADITIONAL))
        p->SetPicture(5, {G{1.5, 0, MusicGlyph::HeadBreveAlt}});
    if (auto* p = GetDlgItemAs<CMusicPicture>(IDC_PICTURE_MODERN))
        p->SetPicture(5, {G{1.5, 0, MusicGlyph::HeadBreve}});
    if (auto* p = GetDlgItemAs<CMusicPicture>(IDC_PICTURE_DIVIDER))
        p->SetPicture(0, {}, {{1.0, -0.6, 4.0, -1.6}, {1.0, 0.6, 4.0, -0.4}});
    if (auto* p = GetDlgItemAs<CMusicPicture>(IDC_PICTURE_NATURALS))
        // D major to F major: F and C cancelled, then B flat.
        p->SetPicture(5, {G{0.4, 4, MusicGlyph::Natural}, G{1.6, 1, MusicGlyph::Natural}, G{3.0, 0, MusicGlyph::Flat}});
    return CPropertyPageX::OnInitDialog();
}

void CDlgScore::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_SYSTEM_DIVIDER, m_bSystemDivider);
    DDX_Check(pDX, IDC_REDUNDANT_NATURALS, m_bRedundantNaturals);
    DDX_Radio(pDX, IDC_TRADITIONAL, m_nBreveForm);
    DDX_Radio(pDX, IDC_NO_JUSTIFICATION, m_nJustify);
}

#include "dialogs/format/VoicePages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/FontCombo.h"
#include "dialogs/NumberExchange.h"
#include "model/fonts/FontTable.h"

#include <QComboBox>

namespace {

constexpr int IDC_NOTE = 1801;
constexpr int IDC_FONT = 1601;
constexpr int IDC_CHANGE_FONT = 1501;

void BuildStems(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Stems of the marked voices", {7, 4, 236, 56});
    h.AddControl(CControlKind::RadioButton, 1401, "&up (upper voice)", {14, 16, 230, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "depending on &context", {14, 29, 230, 39});
    h.AddControl(CControlKind::RadioButton, 1403, "&down (lower voice)", {14, 42, 230, 52});
    h.AddControl(CControlKind::Static, IDC_NOTE,
                 "The stem direction of single notes is changed with Format/Notes/Rests or "
                 "the arrow keys with Shift and Ctrl.",
                 {7, 64, 236, 90});
}

void BuildLyrics(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Font", {7, 4, 236, 42});
    h.AddControl(CControlKind::ComboList, IDC_FONT, "", {14, 16, 166, 100}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CHANGE_FONT, "&Change font", {172, 15, 230, 29});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Distances in stave line gaps", {7, 48, 236, 100});
    h.AddLabelled(CControlKind::Edit, 1301, "&First verse to the middle line:", {14, 60, 190, 72}, 140, IDC_STATIC,
                  CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1302, "&Space between verses:", {14, 78, 190, 90}, 140, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::Static, 1851, "A negative first distance places the text above the stave.",
                 {7, 106, 236, 124});
}

const CDialogTemplateRegistrar stemsPage({IDD_PAGE_VOICE_STEMS, "Stem direction", {243, 100}, BuildStems});
const CDialogTemplateRegistrar lyricsPage({IDD_PAGE_VOICE_LYRICS, "Lyric layout", {243, 130}, BuildLyrics});

}  // namespace

CDlgPageVoiceStemDir::CDlgPageVoiceStemDir() : CPropertyPageX(IDD_PAGE_VOICE_STEMS, 0) {}

void CDlgPageVoiceStemDir::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nStemDirection);
}

COLORREF CDlgPageVoiceStemDir::OnCtlColor(int id, QLabel* label)
{
    if (id == IDC_NOTE)
        return RGB(0, 0, 128);
    return CPropertyPageX::OnCtlColor(id, label);
}

CDlgPageVoiceLyrics::CDlgPageVoiceLyrics() : CPropertyPageX(IDD_PAGE_VOICE_LYRICS, 0) {}

bool CDlgPageVoiceLyrics::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    FillCombo(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font);
    OnClicked(IDC_CHANGE_FONT,
              [this] { ChooseIntoCombo(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font, this); });
    return true;
}

void CDlgPageVoiceLyrics::DoDataExchange(CDataExchange* pDX)
{
    pDX->PrepareCtrl(IDC_FONT);
    DDX_IntDefault(pDX, 1301, m_nFirstVerseDistance, MixedSignedValue);
    DDV_IntRange(pDX, m_nFirstVerseDistance, -50, 100, MixedSignedValue);
    DDX_IntDefault(pDX, 1302, m_nVerseDistance, MixedSignedValue);
    DDV_IntRange(pDX, m_nVerseDistance, -50, 50, MixedSignedValue);
    if (pDX->m_bSaveAndValidate)
        GetComboSelection(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font);
}

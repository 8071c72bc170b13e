#include "dialogs/signs/ClefPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/SharedControls.h"
#include "dialogs/signs/SignPreview.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr int IDC_UNCHANGED = 1401;  // 1401-1406: unchanged, treble, alto, tenor, bass, no clef
constexpr int IDC_STANDARD = 1601;
constexpr int IDC_FORM = 1602;
constexpr int IDC_LINE = 1603;
constexpr int IDC_OCTAVE = 1604;
constexpr int IDC_PREVIEW = 1801;
constexpr int IDC_PITCH = 1802;

// The standard list: it tells the page when it drops down.
class CStandardClefCombo : public QComboBox {
public:
    std::function<void()> onDropDown;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Clef", {7, 4, 110, 94});
    h.AddControl(CControlKind::RadioButton, IDC_UNCHANGED, "&unchanged", {14, 15, 104, 25}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&treble clef", {14, 28, 104, 38});
    h.AddControl(CControlKind::RadioButton, 1403, "&alto clef", {14, 41, 104, 51});
    h.AddControl(CControlKind::RadioButton, 1404, "te&nor clef", {14, 54, 104, 64});
    h.AddControl(CControlKind::RadioButton, 1405, "&bass clef", {14, 67, 104, 77});
    h.AddControl(CControlKind::RadioButton, 1406, "n&o clef", {14, 80, 104, 90});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Other clefs:", {118, 6, 236, 15});
    h.AddWidget(new CStandardClefCombo, IDC_STANDARD, {118, 16, 236, 120}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Parts of the clef", {118, 35, 236, 101});
    h.AddLabelled(CControlKind::ComboList, IDC_FORM, "&Form:", {124, 46, 230, 100}, 34, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::ComboList, IDC_LINE, "&Line:", {124, 64, 230, 116}, 34, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::ComboList, IDC_OCTAVE, "O&ctave:", {124, 82, 230, 132}, 34, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Preview:", {7, 103, 44, 113});
    h.AddControl(CControlKind::Static, IDC_PITCH, "", {46, 103, 100, 113});
    h.AddWidget(new CPreviewStatic, IDC_PREVIEW, {7, 115, 236, 178});
}

const CDialogTemplateRegistrar clefPage({IDD_PAGE_CLEF, "Clefs", {243, 184}, Build});

// The radio of a clef, 0 for none.
int RadioOf(CClefCode clef)
{
    if (clef == CDlgPageClef::UnchangedMarker())
        return IDC_UNCHANGED;
    if (clef.IsBass())
        return 1405;
    if (clef.IsTreble())
        return 1402;
    if (clef.IsAlto())
        return 1403;
    if (clef.IsTenor())
        return 1404;
    if (clef == CClefCode(CClefCode::noClef, 2, 1))
        return 1406;
    return 0;
}

int Selection(const CControlHost& host, int id)
{
    const auto* combo = host.GetDlgItemAs<QComboBox>(id);
    return combo ? combo->currentIndex() : -1;
}

}  // namespace

CDlgPageClef::CDlgPageClef(unsigned captionId) : CPropertyPageX(IDD_PAGE_CLEF, captionId) {}

bool CDlgPageClef::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_STANDARD, IDS_STANDARD_FIRST, CClefCode::StandardCount);
    FillComboFromStringTable(this, IDC_FORM, IDS_FORM_FIRST, 5);
    FillComboFromStringTable(this, IDC_LINE, IDS_LINE_FIRST, 5);
    FillComboFromStringTable(this, IDC_OCTAVE, IDS_OCTAVE_FIRST, 3);
    for (int id : {IDC_STANDARD, IDC_FORM, IDC_LINE, IDC_OCTAVE})
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            combo->setCurrentIndex(-1);
    CPropertyPageX::OnInitDialog();

    for (int id = IDC_UNCHANGED; id <= 1406; ++id)
        OnClicked(id, [this, id] { OnRadio(id); });
    if (auto* list = GetDlgItemAs<CStandardClefCombo>(IDC_STANDARD)) {
        list->onDropDown = [this] { OnStandardListDropDown(); };
        QObject::connect(list, &QComboBox::activated, this, [this](int index) { OnStandardListChoice(index); });
    }
    for (int id : {IDC_FORM, IDC_LINE, IDC_OCTAVE})
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            QObject::connect(combo, &QComboBox::activated, this, [this] { OnPartChoice(); });
    if (auto* preview = GetDlgItemAs<CPreviewStatic>(IDC_PREVIEW))
        preview->SetPainter([this](CDC& dc, const CRect& client) { DrawPreview(dc, client); });

    if (m_nForm >= 0)
        ShowClef(CClefCode(m_nForm, m_nLine, m_nOctave));
    return true;
}

void CDlgPageClef::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_FORM, m_nForm);
    DDX_CBIndex(pDX, IDC_LINE, m_nLine);
    DDX_CBIndex(pDX, IDC_OCTAVE, m_nOctave);
}

void CDlgPageClef::CutStandardList()
{
    auto* list = GetDlgItemAs<QComboBox>(IDC_STANDARD);
    if (!list)
        return;
    const QSignalBlocker block(list);
    while (list->count() > CClefCode::StandardCount)
        list->removeItem(0);
}

void CDlgPageClef::ShowClef(CClefCode clef)
{
    // 1. The radio of the clef, or none.
    {
        CDataExchange dx(this, false);
        int index = RadioOf(clef) ? RadioOf(clef) - IDC_UNCHANGED : -1;
        DDX_Radio(&dx, IDC_UNCHANGED, index);
    }
    const bool unchanged = clef == UnchangedMarker();
    // 2. The standard list, with "Uncommon keys" on top for any other clef.
    if (auto* list = GetDlgItemAs<QComboBox>(IDC_STANDARD)) {
        const QSignalBlocker block(list);
        CutStandardList();
        const int index = clef.GetStandardIndex();
        if (index == CClefCode::NoStandardIndex) {
            list->insertItem(0, QString::fromLatin1(LoadString(ID_UNCOMMON_KEYS).c_str()));
            list->setCurrentIndex(0);
        } else {
            list->setCurrentIndex(index);
        }
        if (unchanged)
            list->setCurrentIndex(-1);
    }
    // 3. The part lists.
    const int parts[3] = {clef.GetShape(), clef.GetLine(), clef.GetOctave()};
    const int ids[3] = {IDC_FORM, IDC_LINE, IDC_OCTAVE};
    for (int i = 0; i < 3; ++i)
        if (auto* combo = GetDlgItemAs<QComboBox>(ids[i])) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(unchanged ? -1 : parts[i]);
        }
    // 4. The preview, which reads the controls.
    UpdateDataIfCreated(true);
    SetDlgItemText(IDC_PITCH, GetPitchLabel());
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
        preview->update();
}

void CDlgPageClef::OnRadio(int id)
{
    switch (id) {
    case IDC_UNCHANGED: ShowClef(UnchangedMarker()); break;
    case 1402: ShowClef(CClefCode(CClefCode::gClef, 3, 1)); break;
    case 1403: ShowClef(CClefCode(CClefCode::cClef, 2, 1)); break;
    case 1404: ShowClef(CClefCode(CClefCode::cClef, 1, 1)); break;
    case 1405: ShowClef(CClefCode(CClefCode::fClef, 1, 1)); break;
    case 1406: ShowClef(CClefCode(CClefCode::noClef, 2, 1)); break;
    default: break;
    }
}

void CDlgPageClef::OnStandardListDropDown()
{
    auto* list = GetDlgItemAs<QComboBox>(IDC_STANDARD);
    if (!list || list->count() <= CClefCode::StandardCount)
        return;
    // The extra entry goes; the selection moves with the entries.
    const int selected = list->currentIndex();
    CutStandardList();
    const QSignalBlocker block(list);
    list->setCurrentIndex(selected > 0 ? selected - 1 : -1);
}

void CDlgPageClef::OnStandardListChoice(int index)
{
    auto* list = GetDlgItemAs<QComboBox>(IDC_STANDARD);
    if (index < 0 || !list)
        return;
    // While "Uncommon keys" heads the list, entry i is standard clef i - 1.
    if (list->count() > CClefCode::StandardCount) {
        if (index == 0)
            return;
        --index;
    }
    CClefCode clef;
    clef.SetStandard(index);
    ShowClef(clef);
}

void CDlgPageClef::OnPartChoice()
{
    CutStandardList();
    const int form = std::max(0, Selection(*this, IDC_FORM));
    const int line = std::max(0, Selection(*this, IDC_LINE));
    const int octave = std::max(0, Selection(*this, IDC_OCTAVE));
    ShowClef(CClefCode(form, line, octave));
}

std::string CDlgPageClef::GetPitchLabel() const
{
    if (m_nForm < 0)
        return std::string();
    switch (m_nOctave) {
    case 0: return "c\"";
    case 2: return "c";
    default: return "c'";
    }
}

void CDlgPageClef::DrawPreview(CDC& dc, const CRect& client)
{
    CRect r = client;
    r.DeflateRect(2, 2);
    dc.FillSolidRect(r, RGB(255, 255, 255));
    if (m_nForm < 0)
        return;
    const int s = (r.bottom - r.top) / 15;
    const int Y = (r.top + r.bottom) / 2 + s;
    DrawPreviewStaff(dc, r.left + s, r.right - s, Y - 2 * s, s);

    const CFont font(PreviewMusicFont(4 * s));
    const CFont oldFont = dc.SelectObject(font);
    const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int form = m_nForm, line = m_nLine < 0 ? 0 : m_nLine, octave = m_nOctave < 0 ? 1 : m_nOctave;
    static const char glyphs[4] = {'A', 'C', 'E', 'G'};
    if (form >= 0 && form <= 3)
        dc.TextOut(2 * s, Y + (line - 2) * s, std::string(1, glyphs[form]));
    // The octave sign above or below the clef.
    static const int above[5] = {10, 5, 3, 6, 6};
    static const int below[5] = {9, 8, 8, 4, 4};
    const int f = std::min(form, 4);
    const int x8 = form == CClefCode::fClef ? 5 * s / 2 : 3 * s;
    if (octave == 0)
        dc.TextOut(x8, Y + (line - 2) * s - (above[f] * s) / 2, "H");
    else if (octave == 2)
        dc.TextOut(x8, Y + (line - 2) * s + (below[f] * s) / 2, "H");
    // The reference note c' and its ledger lines.
    const int ref = CClefCode(form, line, 1).GetReferenceStep();
    dc.TextOut(6 * s, Y + (ref * s + 1) / 2, std::string(1, char(ref > 0 ? 0xA2 : 0xA3)));
    const int x1 = r.left + 21 * s / 4, x2 = r.left + 15 * s / 2;
    const CGdiObject oldPen = dc.SelectStockObject(BLACK_PEN);
    auto ledger = [&](int y) {
        dc.MoveTo(x1, y);
        dc.LineTo(x2, y);
    };
    if (ref > 5)
        ledger(Y + 3 * s);
    if (ref > 7)
        ledger(Y + 4 * s);
    if (ref < -5)
        ledger(Y - 3 * s);
    if (ref < -7)
        ledger(Y - 4 * s);
    dc.SelectObject(oldPen);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
}

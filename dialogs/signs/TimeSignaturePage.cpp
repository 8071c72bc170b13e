#include "dialogs/signs/TimeSignaturePage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/SharedControls.h"
#include "dialogs/UpDownCtrl.h"
#include "dialogs/signs/SignPreview.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cstdio>

namespace {

constexpr int IDC_UNCHANGED = 1401;  // 1401-1412
constexpr int IDC_NONE = 1402;
constexpr int IDC_LAST_PRESET = 1412;
constexpr int IDC_SPIN = 1201;
constexpr int IDC_NUMERATOR = 1301;
constexpr int IDC_DENOMINATOR = 1601;
constexpr int IDC_SYMBOL = 1701;
constexpr int IDC_PREVIEW = 1801;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "&Commonly used time signatures", {7, 4, 134, 96});
    const char* texts[12] = {"&unchanged", "&no time signature", "2/2", "3/2", "4/2", "&2/4",
                             "&3/4",       "&4/4",               "2/8", "3/8", "4/8", "6/8"};
    for (int i = 0; i < 12; ++i) {
        // Unchanged and none on top, then three columns of presets.
        CRect r;
        if (i < 2)
            r = CRect(14, 15 + 13 * i, 130, 25 + 13 * i);
        else if (i < 11)
            r = CRect(14 + 40 * ((i - 2) / 3), 43 + 13 * ((i - 2) % 3), 50 + 40 * ((i - 2) / 3), 53 + 13 * ((i - 2) % 3));
        else
            r = CRect(94, 82, 130, 92);
        h.AddControl(CControlKind::RadioButton, IDC_UNCHANGED + i, texts[i], r, i == 0 ? CtlGroup : 0u);
    }
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Other time signature", {142, 4, 236, 96});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Please choose the denominator first.", {148, 15, 230, 33});
    h.AddLabelled(CControlKind::ComboList, IDC_DENOMINATOR, "&Denominator:", {148, 37, 230, 110}, 52, IDC_STATIC,
                  CtlGroup);
    h.AddLabelled(CControlKind::Edit, IDC_NUMERATOR, "Nu&merator:", {148, 55, 218, 67}, 52, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_SPIN, {218, 55, 228, 67});
    h.AddControl(CControlKind::CheckBox, IDC_SYMBOL, "Common time signature - C / Alla breve symbol",
                 {7, 101, 236, 111}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Preview:", {7, 112, 60, 122});
    h.AddWidget(new CPreviewStatic, IDC_PREVIEW, {7, 124, 236, 178});
}

const CDialogTemplateRegistrar timePage({IDD_PAGE_TIME, "Time signature", {243, 184}, Build});

// The edit's integer as it stands, 0 when it is not one.
int ReadNumber(const std::string& text)
{
    int value = 0;
    return ParseWholeNumber(text, value) ? value : 0;
}

bool IsChecked(const CControlHost& host, int id)
{
    const auto* button = host.GetDlgItemAs<QAbstractButton>(id);
    return button && button->isChecked();
}

}  // namespace

CDlgPageBar::CDlgPageBar() : CPropertyPageX(IDD_PAGE_TIME, 0) {}

bool CDlgPageBar::OnInitDialog()
{
    m_bGuard = true;
    FillComboFromStringTable(this, IDC_DENOMINATOR, IDS_TIME_SIGNATURE_NONE, 1);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR))
        for (int d = 1; d <= 128; d *= 2)
            ComboAddString(combo, std::to_string(d));
    CPropertyPageX::OnInitDialog();
    if (auto* spin = GetDlgItemAs<CUpDownCtrl>(IDC_SPIN)) {
        spin->SetBuddy(GetDlgItem(IDC_NUMERATOR));
        spin->SetHandler([this](const NMUPDOWN& nm) { SpinIntEdit(this, nm, 0, 128); });
    }
    for (int id = IDC_UNCHANGED; id <= IDC_LAST_PRESET; ++id)
        OnClicked(id, [this, id] { OnPreset(id); });
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_NUMERATOR))
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnNumeratorChange(); });
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR))
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnDenominatorChange(); });
    OnClicked(IDC_SYMBOL, [this] { RedrawPreview(); });
    if (auto* preview = GetDlgItemAs<CPreviewStatic>(IDC_PREVIEW))
        preview->SetPainter([this](CDC& dc, const CRect& client) { DrawPreview(dc, client); });

    // Whatever was set before, the page starts at "unchanged".
    CheckRadio(IDC_UNCHANGED);
    {
        const QSignalBlocker blockEdit(GetDlgItem(IDC_NUMERATOR));
        const QSignalBlocker blockCombo(GetDlgItem(IDC_DENOMINATOR));
        SetDlgItemText(IDC_NUMERATOR, std::string());
        if (auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR))
            combo->setCurrentIndex(-1);
    }
    UpdateSymbolBox();
    m_bGuard = false;
    RedrawPreview();
    return true;
}

bool CDlgPageBar::OnSetActive()
{
    CPropertyPageX::OnSetActive();
    if (GetDlgItemText(IDC_NUMERATOR) == "0") {
        const QSignalBlocker block(GetDlgItem(IDC_NUMERATOR));
        SetDlgItemText(IDC_NUMERATOR, std::string());
    }
    return true;
}

bool CDlgPageBar::OnKillActive()
{
    if (GetDlgItemText(IDC_NUMERATOR).empty()) {
        const QSignalBlocker block(GetDlgItem(IDC_NUMERATOR));
        SetDlgItemText(IDC_NUMERATOR, "0");
    }
    return CPropertyPageX::OnKillActive();
}

void CDlgPageBar::DoDataExchange(CDataExchange* pDX)
{
    QWidget* edit = GetDlgItem(IDC_NUMERATOR);
    const bool empty = GetDlgItemText(IDC_NUMERATOR).empty();
    if (empty && edit) {
        const QSignalBlocker block(edit);
        SetDlgItemText(IDC_NUMERATOR, "0");
    }
    auto restore = [&] {
        if (empty && edit && pDX->m_bSaveAndValidate) {
            const QSignalBlocker block(edit);
            SetDlgItemText(IDC_NUMERATOR, std::string());
        }
    };
    try {
        DDX_Int(pDX, IDC_NUMERATOR, m_nNumerator);
        if (pDX->m_bSaveAndValidate && (m_nNumerator < 0 || m_nNumerator > 128)) {
            std::string text = LoadString(IDS_INTEGER_RANGE);
            for (const auto& [marker, bound] : {std::pair{"%1", 0}, std::pair{"%2", 128}})
                if (const size_t at = text.find(marker); at != std::string::npos)
                    text.replace(at, 2, std::to_string(bound));
            ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    DDX_CBIndex(pDX, IDC_DENOMINATOR, m_nDenominator);
    DDX_Check(pDX, IDC_SYMBOL, m_bSymbol);
}

void CDlgPageBar::CheckRadio(int id)
{
    CDataExchange dx(this, false);
    int index = id ? id - IDC_UNCHANGED : -1;
    DDX_Radio(&dx, IDC_UNCHANGED, index);
}

void CDlgPageBar::RedrawPreview()
{
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
        preview->update();
}

void CDlgPageBar::OnPreset(int id)
{
    if (m_bGuard)
        return;
    m_bGuard = true;
    auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR);
    const QSignalBlocker blockEdit(GetDlgItem(IDC_NUMERATOR));
    const QSignalBlocker blockCombo(combo);
    int entry = -1;
    std::string numerator;
    if (id == IDC_NONE) {
        entry = 0;
    } else if (id >= 1403 && id <= 1411) {
        numerator = std::to_string(2 + (id - 1403) % 3);
        entry = (id - 1403) / 3 + 2;
    } else if (id == IDC_LAST_PRESET) {
        numerator = "6";
        entry = 4;
    }
    SetDlgItemText(IDC_NUMERATOR, numerator);
    if (combo)
        combo->setCurrentIndex(entry);
    UpdateSymbolBox();
    RedrawPreview();
    m_bGuard = false;
}

void CDlgPageBar::OnNumeratorChange()
{
    if (m_bGuard)
        return;
    SynchroniseRadios();
    // The numerator is checked as it is typed: a text that is no integer
    // from 0 to 128 gets its message at once, and the field keeps it.
    m_bGuard = true;
    UpdateDataIfCreated(true);
    m_bGuard = false;
}

void CDlgPageBar::OnDenominatorChange()
{
    if (!m_bGuard)
        SynchroniseRadios();
}

void CDlgPageBar::SynchroniseRadios()
{
    m_bGuard = true;
    const QSignalBlocker blockEdit(GetDlgItem(IDC_NUMERATOR));
    const int n = ReadNumber(GetDlgItemText(IDC_NUMERATOR));
    const auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR);
    const int entry = combo ? combo->currentIndex() : -1;
    int radio = 0;
    if (entry <= 0) {
        // No denominator, or none: a numerator typed first is erased.
        SetDlgItemText(IDC_NUMERATOR, std::string());
        radio = entry < 0 ? IDC_UNCHANGED : IDC_NONE;
    } else if (entry == 2 && n >= 2 && n <= 4) {
        radio = 1401 + n;
    } else if (entry == 3 && n >= 2 && n <= 4) {
        radio = 1404 + n;
    } else if (entry == 4 && n >= 2 && n <= 4) {
        radio = 1407 + n;
    } else if (entry == 4 && n == 6) {
        radio = IDC_LAST_PRESET;
    }
    CheckRadio(radio);
    UpdateSymbolBox();
    RedrawPreview();
    m_bGuard = false;
}

void CDlgPageBar::UpdateSymbolBox()
{
    const bool allaBreve = IsChecked(*this, 1403);
    const bool common = IsChecked(*this, 1408);
    EnableDlgItem(IDC_SYMBOL, allaBreve || common);
    if (allaBreve)
        SetDlgItemText(IDC_SYMBOL, LoadString(IDS_ALLA_BREVE));
    else if (common)
        SetDlgItemText(IDC_SYMBOL, LoadString(IDS_COMMON_TIME));
    else
        SetDlgItemText(IDC_SYMBOL, LoadString(IDS_COMMON_TIME) + " / " + LoadString(IDS_ALLA_BREVE));
}

void CDlgPageBar::DrawPreview(CDC& dc, const CRect& client) const
{
    CRect r = client;
    r.DeflateRect(2, 2);
    dc.FillSolidRect(r, RGB(255, 255, 255));
    const auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR);
    const int entry = combo ? combo->currentIndex() : -1;
    if (entry < 0)
        return;
    const int s = (r.bottom - r.top) / 15;
    const int mid = (r.top + r.bottom) / 2;
    DrawPreviewStaff(dc, r.left + s, r.right - s, mid - s, s);
    const CGdiObject oldPen = dc.SelectStockObject(BLACK_PEN);
    dc.MoveTo(r.left + 6 * s, mid - s);
    dc.LineTo(r.left + 6 * s, mid + 3 * s);
    dc.SelectObject(oldPen);
    if (entry == 0)
        return;
    const CFont font(PreviewMusicFont(4 * s));
    const CFont oldFont = dc.SelectObject(font);
    const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int d = 1 << (entry - 1);
    const int x = r.left + 9 * s;
    const int n = ReadNumber(GetDlgItemText(IDC_NUMERATOR));
    const bool symbol = IsChecked(*this, IDC_SYMBOL);
    if (symbol && n == 2 && d == 2) {
        dc.TextOut(x, mid + s, ";");
    } else if (symbol && n == 4 && d == 4) {
        dc.TextOut(x, mid + s, ":");
    } else {
        dc.TextOut(x, mid, std::to_string(n));
        dc.TextOut(x, mid + 2 * s, std::to_string(d));
    }
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
}

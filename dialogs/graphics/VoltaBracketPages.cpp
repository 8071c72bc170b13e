// The pages of the repeat box and the tuplet bracket.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/UiText.h"
#include "dialogs/graphics/ShapePages.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <QComboBox>
#include <QFrame>
#include <QPalette>
#include <QRadioButton>

#include <cstdio>

namespace {

constexpr int IDC_VOLTA_LINE = 1805;

void BuildVolta(CControlHost& h)
{
    using P = CDlgPageVolta;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Number", {7, 4, 152, 76});
    h.AddControl(CControlKind::RadioButton, P::IDC_NONE, "&none", {14, 16, 60, 27}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_NONE + 1, "&one", {14, 36, 60, 47});
    h.AddControl(CControlKind::RadioButton, P::IDC_NONE + 2, "&multiple", {14, 56, 60, 67});
    h.AddControl(CControlKind::ComboList, P::IDC_SINGLE, "", {64, 35, 96, 114}, CtlGroup);
    h.AddControl(CControlKind::ComboList, P::IDC_FIRST, "", {64, 55, 96, 134}, CtlGroup);
    h.AddControl(CControlKind::Static, P::IDC_TO, "&to", {100, 57, 112, 67});
    h.AddControl(CControlKind::ComboList, P::IDC_LAST, "", {114, 55, 146, 134}, CtlGroup);
    // The small bracket: a line with a stroke at each closed end.
    h.AddControl(CControlKind::Frame, IDC_VOLTA_LINE, "", {162, 12, 218, 13});
    h.AddControl(CControlKind::Frame, P::IDC_LEFT_STROKE, "", {162, 14, 163, 26});
    h.AddControl(CControlKind::Frame, P::IDC_RIGHT_STROKE, "", {217, 14, 218, 26});
    h.AddControl(CControlKind::CheckBox, P::IDC_LEFT, "&Left closing", {158, 32, 240, 43}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, P::IDC_RIGHT, "&Right closing", {158, 46, 240, 57});
    h.AddControl(CControlKind::CheckBox, P::IDC_BROKEN, "&Broken", {158, 60, 240, 71});
    h.AddControl(CControlKind::CheckBox, P::IDC_INDIVIDUALLY, "show &individually", {14, 82, 240, 93});
    h.AddControl(CControlKind::CheckBox, P::IDC_UPWARD, "Open &upward (eg. for 8va bassa)", {14, 96, 240, 107});
}

void BuildBracket(CControlHost& h)
{
    using P = CDlgPageBracket;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Bracket", {7, 4, 223, 56});
    h.AddControl(CControlKind::RadioButton, P::IDC_ABOVE, "bracket &above facing down)", {14, 16, 215, 27},
                 CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_ABOVE + 1, "bracket &below facing up", {14, 28, 215, 39});
    h.AddControl(CControlKind::RadioButton, P::IDC_NO_BRACKET, "&no bracket", {14, 40, 215, 51});
    h.AddLabelled(CControlKind::ComboList, P::IDC_NUMBER, "n&umber", {7, 62, 110, 150}, 40, IDC_STATIC,
                  CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "enter the number for an irregular division", {114, 62, 223, 82});
    h.AddControl(CControlKind::Static, P::IDC_NOTE, "No bracket and no number cannot be chosen together.",
                 {7, 90, 223, 110});
}

const CDialogTemplateRegistrar voltaPage({IDD_PAGE_VOLTA, "Shape", {246, 146}, BuildVolta});
const CDialogTemplateRegistrar bracketPage({IDD_PAGE_BRACKET, "General", {230, 146}, BuildBracket});

}  // namespace

// ---------------------------------------------------------------- repeat box

CDlgPageVolta::CDlgPageVolta() : CPropertyPageX(IDD_PAGE_VOLTA, 0) {}

bool CDlgPageVolta::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    // The small bracket's line and strokes are solid black bars; an etched
    // frame one dialog unit wide shows nothing.
    for (int id : {IDC_VOLTA_LINE, IDC_LEFT_STROKE, IDC_RIGHT_STROKE})
        if (auto* bar = GetDlgItemAs<QFrame>(id)) {
            bar->setFrameShape(QFrame::NoFrame);
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Window, Qt::black);
            bar->setPalette(palette);
            bar->setAutoFillBackground(true);
        }
    const int members[3] = {m_nSingleNumber, m_nFirstNumber, m_nLastNumber};
    for (int i = 0; i < 3; ++i)
        if (auto* combo = GetDlgItemAs<QComboBox>(IDC_SINGLE + i)) {
            for (int n = 1; n <= 9; ++n) {
                char text[8];
                std::snprintf(text, sizeof text, "%d.", n);
                ComboAddString(combo, text);
            }
            combo->setCurrentIndex(members[i] >= 0 && members[i] < 9 ? members[i] : -1);
        }
    for (int i = 0; i < 3; ++i)
        OnClicked(IDC_NONE + i, [this, i] { OnNumbering(i, true); });
    OnClicked(IDC_LEFT, [this] { OnClosing(); });
    OnClicked(IDC_RIGHT, [this] { OnClosing(); });
    // The range stays in order: the other end follows.
    auto* first = GetDlgItemAs<QComboBox>(IDC_FIRST);
    auto* last = GetDlgItemAs<QComboBox>(IDC_LAST);
    if (first && last) {
        QObject::connect(first, &QComboBox::currentIndexChanged, this, [this, first, last](int index) {
            if (!m_bOrdering && index > last->currentIndex()) {
                m_bOrdering = true;
                last->setCurrentIndex(index);
                m_bOrdering = false;
            }
            (void)first;
        });
        QObject::connect(last, &QComboBox::currentIndexChanged, this, [this, first](int index) {
            if (!m_bOrdering && index >= 0 && index < first->currentIndex()) {
                m_bOrdering = true;
                first->setCurrentIndex(index);
                m_bOrdering = false;
            }
        });
    }
    OnNumbering(m_nNumbering, false);
    OnClosing();
    return true;
}

void CDlgPageVolta::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_LEFT, m_nLeftClosing);
    DDX_Check(pDX, IDC_RIGHT, m_nRightClosing);
    DDX_Check(pDX, IDC_BROKEN, m_nBroken);
    DDX_Check(pDX, IDC_INDIVIDUALLY, m_nIndividually);
    DDX_Check(pDX, IDC_UPWARD, m_nOpenUpward);
    DDX_CBIndex(pDX, IDC_SINGLE, m_nSingleNumber);
    DDX_CBIndex(pDX, IDC_FIRST, m_nFirstNumber);
    DDX_CBIndex(pDX, IDC_LAST, m_nLastNumber);
    DDX_Radio(pDX, IDC_NONE, m_nNumbering);
}

void CDlgPageVolta::OnNumbering(int numbering, bool moveFocus)
{
    EnableDlgItem(IDC_SINGLE, numbering == 1);
    for (int id : {IDC_FIRST, IDC_LAST, IDC_TO, IDC_INDIVIDUALLY})
        EnableDlgItem(id, numbering == 2);
    if (!moveFocus)
        return;
    if (numbering == 1) {
        if (QWidget* w = GetDlgItem(IDC_SINGLE))
            w->setFocus();
    } else if (numbering == 2) {
        if (QWidget* w = GetDlgItem(IDC_FIRST))
            w->setFocus();
    }
}

void CDlgPageVolta::OnClosing()
{
    auto checked = [this](int id) {
        auto* box = GetDlgItemAs<QAbstractButton>(id);
        return box && box->isChecked();
    };
    if (QWidget* stroke = GetDlgItem(IDC_LEFT_STROKE))
        stroke->setVisible(checked(IDC_LEFT));
    if (QWidget* stroke = GetDlgItem(IDC_RIGHT_STROKE))
        stroke->setVisible(checked(IDC_RIGHT));
}

// ---------------------------------------------------------------- bracket

CDlgPageBracket::CDlgPageBracket() : CPropertyPageX(IDD_PAGE_BRACKET, 0) {}

bool CDlgPageBracket::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_NUMBER)) {
        std::string none = LoadString(IDS_NONE);
        SubstituteUiText(none);
        ComboAddString(combo, none);
        for (int n = 2; n <= 15; ++n)
            ComboAddString(combo, std::to_string(n));
    }
    CPropertyPageX::OnInitDialog();
    auto* combo = GetDlgItemAs<QComboBox>(IDC_NUMBER);
    auto radioChecked = [this](int id) {
        auto* radio = GetDlgItemAs<QAbstractButton>(id);
        return radio && radio->isChecked();
    };
    // No bracket and no number at once would show nothing.
    OnClicked(IDC_NO_BRACKET, [combo] {
        if (combo && combo->currentIndex() == 0)
            combo->setCurrentIndex(2);
    });
    if (combo)
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, radioChecked](int index) {
            if (index == 0 && radioChecked(IDC_NO_BRACKET))
                if (auto* above = GetDlgItemAs<QAbstractButton>(IDC_ABOVE))
                    above->setChecked(true);
            (void)combo;
        });
    return true;
}

void CDlgPageBracket::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ABOVE, m_nPlacement);
    DDX_CBIndex(pDX, IDC_NUMBER, m_nNumber);
}

COLORREF CDlgPageBracket::OnCtlColor(int id, QLabel* label)
{
    const COLORREF base = CPropertyPageX::OnCtlColor(id, label);
    return id == IDC_NOTE ? RGB(0, 128, 0) : base;
}

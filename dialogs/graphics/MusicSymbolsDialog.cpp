#include "dialogs/graphics/MusicSymbolsDialog.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int IDC_SHEET_FRAME = 1803;
constexpr const char* SymbolsSection = "Symbols";
constexpr const char* SymbolsCardKey = "Symbols";
constexpr const char* MusicFace = "Melvora3";

constexpr int ButtonWidth = 21, ButtonHeight = 21, Step = 23;

void BuildCard(CControlHost& h)
{
    for (int i = 0; i < CDlgPagePalette::Positions; ++i) {
        const int x = 6 + (i % 10) * Step, y = i < 10 ? 5 : 38;
        // Every position but the second carries its letter's mnemonic.
        std::string text;
        if (i != 1)
            text = std::string("&") + CDlgPagePalette::Letters[i];
        auto* button = new COwnerDrawButton;
        button->setText(FromCp1252(text));
        h.AddWidget(button, CDlgPagePalette::IDC_FIRST_SYMBOL + i, {x, y, x + ButtonWidth, y + ButtonHeight},
                    i == 0 ? CtlGroup : 0u);
        h.AddControl(CControlKind::Static, CDlgPagePalette::IDC_FIRST_LETTER + i,
                     std::string(1, CDlgPagePalette::Letters[i]),
                     {x, y + ButtonHeight + 1, x + ButtonWidth, y + ButtonHeight + 10}, CtlCenter);
    }
    // Carries Alt+B for the second position, whose button has no mnemonic;
    // it stands out of sight, of no size (a hidden button's mnemonic would
    // not work).
    QWidget* carrier =
        h.AddControl(CControlKind::PushButton, CDlgPagePalette::IDC_SECOND_POSITION, "&B (bugfix)", {0, 0, 0, 0});
    carrier->setGeometry(0, -100, 0, 0);
    carrier->setFocusPolicy(Qt::NoFocus);
}

void BuildDialog(CControlHost& h)
{
    h.AddControl(CControlKind::Frame, IDC_SHEET_FRAME, "", {7, 7, 247, 92}, CtlHidden);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {143, 98, 193, 112}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {197, 98, 247, 112});
}

const CDialogTemplateRegistrar cardTemplate({IDD_PALETTE_CARD, "Symbols", {240, 72}, BuildCard});
const CDialogTemplateRegistrar dialogTemplate({IDD_MUSIC_SYMBOLS, "Music symbols", {254, 119}, BuildDialog});

// The card's position a key chooses: its letter, B also for the second.
int PositionOfLetter(int key)
{
    if (key < 'A' || key > 'Z')
        return -1;
    const char* at = std::strchr(CDlgPagePalette::Letters, char(key));
    return at ? int(at - CDlgPagePalette::Letters) : -1;
}

}  // namespace

// ---------------------------------------------------------------- card

CDlgPagePalette::CDlgPagePalette(std::string title, std::string symbols)
    : CPropertyPageX(IDD_PALETTE_CARD, 0), m_strSymbols(std::move(symbols))
{
    m_strSymbols.resize(size_t(Positions), ' ');
    m_strTitle = std::move(title);
}

bool CDlgPagePalette::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int i = 0; i < Positions; ++i) {
        auto* button = GetDlgItemAs<COwnerDrawButton>(IDC_FIRST_SYMBOL + i);
        if (!button)
            continue;
        button->SetPainter([this, i](CDC& dc, const CRect& r, unsigned state) { DrawSymbol(dc, r, state, i); });
        button->installEventFilter(this);
        OnClicked(IDC_FIRST_SYMBOL + i, [this, i] { Choose(i); });
        if (m_strSymbols[size_t(i)] == ' ') {
            button->setEnabled(false);
            if (QWidget* letter = GetDlgItem(IDC_FIRST_LETTER + i))
                letter->hide();
        }
    }
    OnClicked(IDC_SECOND_POSITION, [this] {
        if (m_strSymbols[1] != ' ')
            Choose(1);
    });
    return true;
}

bool CDlgPagePalette::eventFilter(QObject* watched, QEvent* event)
{
    // A plain letter chooses while a symbol button has the focus, as a
    // dialog's mnemonics do without Alt.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const int position = PositionOfLetter(key->key());
        if (position >= 0 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::AltModifier)) {
            if (m_strSymbols[size_t(position)] != ' ')
                Choose(position);
            return true;
        }
    }
    return CPropertyPageX::eventFilter(watched, event);
}

void CDlgPagePalette::Choose(int position)
{
    if (position < 0 || position >= Positions || m_strSymbols[size_t(position)] == ' ')
        return;
    // The card stands in a sheet inside the dialog.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dialog = dynamic_cast<CMusicSymbolsDialog*>(w)) {
            dialog->ChooseCharacter(uint8_t(m_strSymbols[size_t(position)]));
            return;
        }
}

// The symbol font of a card: the music font at the given height.
LOGFONT CDlgPagePalette::SymbolFont(int height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x22;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfFaceName = MusicFace;
    return lf;
}

void CDlgPagePalette::ChooseFontHeights(const CRect& field, int buttonHeight)
{
    m_bFontPending = false;
    const int rule = -MulDiv(buttonHeight - 10, 12, 32);
    const int side = std::min(field.Width(), field.Height());
    // The music font's signs are small beside its em: at the height the
    // rule gives a button of this size most are a few pixels, too small to
    // tell apart. Such a sign is made to fill the field instead.
    const auto inkOf = [](char symbol, int height) {
        return QFontMetricsF(CDC::ResolveFont(SymbolFont(height)))
            .tightBoundingRect(MusicFontText(std::string(1, symbol)))
            .size();
    };
    for (int i = 0; i < Positions; ++i) {
        m_nFontHeight[size_t(i)] = rule;
        m_bFitted[size_t(i)] = false;
        const char symbol = m_strSymbols[size_t(i)];
        if (symbol == ' ' || side <= 2)
            continue;
        const QSizeF atRule = inkOf(symbol, rule);
        if (atRule.isEmpty() || std::max(atRule.width(), atRule.height()) >= side / 2.0)
            continue;
        const double scale = std::min((field.Width() - 2) / atRule.width(), (field.Height() - 2) / atRule.height());
        int height = int(std::floor(rule * scale));
        // The font's rounding may make the sign a little larger than scaled.
        for (int step = 0; step < 8; ++step) {
            const QSizeF size = inkOf(symbol, height);
            if (size.width() <= field.Width() - 2 && size.height() <= field.Height() - 2)
                break;
            height = height * 19 / 20;
        }
        m_nFontHeight[size_t(i)] = height;
        m_bFitted[size_t(i)] = true;
    }
}

void CDlgPagePalette::DrawSymbol(CDC& dc, const CRect& rect, unsigned state, int position)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    dc.FillSolidRect(rect, face);
    const char symbol = m_strSymbols[size_t(position)];
    if (symbol == ' ')
        return;
    const bool pressed = (state & ODS_SELECTED) != 0;
    CRect r = rect;
    const COLORREF outer = (state & ODS_FOCUS) ? dark : face;
    Frame3d(dc, r, outer, outer);
    r.DeflateRect(1, 1);
    if (pressed)
        Frame3d(dc, r, dark, light);
    else
        Frame3d(dc, r, light, shadow);
    r.DeflateRect(1, 1);
    if (pressed)
        Frame3d(dc, r, shadow, face);
    else
        Frame3d(dc, r, face, shadow);
    r.DeflateRect(1, 1);
    for (int i = 0; i < 4; ++i) {
        Frame3d(dc, r, face, face);
        r.DeflateRect(1, 1);
    }
    if (m_bFontPending)
        ChooseFontHeights(r, rect.Height());
    if (pressed)
        r.OffsetRect(1, 1);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    dc.FillSolidRect(r, RGB(255, 255, 255));
    const LOGFONT lf = SymbolFont(m_nFontHeight[size_t(position)]);
    CFont font(lf);
    const CFont old = dc.SelectObject(font);
    const int mode = dc.SetBkMode(TRANSPARENT);
    dc.SaveDC();
    dc.IntersectClipRect(r);
    uint32_t align = 0;
    if (m_bFitted[size_t(position)]) {
        // A sign sized to the field stands in its middle.
        const QRectF ink = QFontMetricsF(CDC::ResolveFont(lf)).tightBoundingRect(MusicFontText(std::string(1, symbol)));
        align = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        const int x = int(std::lround((r.left + r.right) / 2.0 - ink.center().x()));
        const int y = int(std::lround((r.top + r.bottom) / 2.0 - ink.center().y()));
        dc.TextOut(x, y, std::string_view(&symbol, 1));
    } else {
        align = dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut((r.left + r.right) / 2, r.top, std::string_view(&symbol, 1));
    }
    dc.RestoreDC(-1);
    dc.SetBkMode(mode);
    dc.SetTextAlign(align);
    dc.SelectObject(old);
}

// ---------------------------------------------------------------- dialog

CMusicSymbolsDialog::CMusicSymbolsDialog(QWidget* parent) : CDialogX(IDD_MUSIC_SYMBOLS, parent) {}

CMusicSymbolsDialog::~CMusicSymbolsDialog()
{
    // The card shown last, also after Cancel.
    if (m_sheet && m_sheet->IsCreated())
        WriteCardIndex(SymbolsCardKey, std::max(0, m_sheet->GetActiveIndex()));
    // The cards go before the sheet that shows them.
    m_cards.clear();
    m_sheet.reset();
}

CDlgPagePalette* CMusicSymbolsDialog::GetCard(int index) const
{
    return index >= 0 && index < int(m_cards.size()) ? m_cards[size_t(index)].get() : nullptr;
}

bool CMusicSymbolsDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    UseSettingsFile(1);
    const int count = std::clamp(ReadSettingCount(SymbolsSection, "N", 1), 1, MaxCards);
    std::string separator = ReadSettingString(SymbolsSection, "Separator", ",");
    const char sep = separator.empty() ? ',' : separator[0];
    const std::string missing = LoadString(IDS_SYMBOLS_MISSING);
    for (int i = 1; i <= count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        std::string symbols = ReadSettingField(SymbolsSection, key, 1, "A", sep);
        std::string title = ReadSettingField(SymbolsSection, key, 0, missing, sep);
        if (title.empty())
            title = missing;
        m_cards.push_back(std::make_unique<CDlgPagePalette>(std::move(title), std::move(symbols)));
    }
    UseSettingsFile(0);

    m_sheet = std::make_unique<CPropertySheetX>();
    for (auto& card : m_cards)
        m_sheet->AddPage(card.get());
    const int start = std::clamp(ReadCardIndex(SymbolsCardKey), 0, count - 1);
    m_sheet->SetActivePage(start);
    m_sheet->CreateAsChild(this, CRect());
    // Each tab shows its card's title as it stands in the settings file.
    for (int i = 0; i < count; ++i)
        m_sheet->GetTabControl()->setTabText(i, FromCp1252(m_cards[size_t(i)]->Title()));
    m_sheet->FitPagesToTabs();
    m_sheet->adjustSize();
    // At the frame's corner, 5 pixels further left, at its own size.
    QWidget* frame = GetDlgItem(IDC_SHEET_FRAME);
    const QPoint at = frame ? frame->pos() - QPoint(5, 0) : QPoint(2, 7);
    m_sheet->move(std::max(0, at.x()), at.y());
    // Room for the sheet: the buttons go below it.
    const int bottom = m_sheet->geometry().bottom() + 8;
    int right = m_sheet->geometry().right();
    for (int id : {IDC_CANCEL, IDC_HELP})
        if (QWidget* button = GetDlgItem(id)) {
            const int top = std::max(button->y(), bottom);
            button->move(button->x(), top);
            right = std::max(right, button->geometry().right());
        }
    int height = this->height();
    if (QWidget* cancel = GetDlgItem(IDC_CANCEL))
        height = std::max(height, cancel->geometry().bottom() + 8);
    resize(std::max(width(), right + 8), height);
    setFixedSize(size());
    // The focus starts on the card's first symbol, so that its letters
    // choose at once. The dialog is not shown yet: what counts is whether a
    // control would be visible on its card.
    if (CDlgPagePalette* card = GetCard(m_sheet->GetActiveIndex())) {
        for (QWidget* control : card->Controls())
            if (control->isEnabled() && control->isVisibleTo(card) && control->focusPolicy() != Qt::NoFocus
                && !control->geometry().isEmpty()) {
                control->setFocus();
                break;
            }
    }
    return true;
}

void CMusicSymbolsDialog::ChooseCharacter(uint8_t character)
{
    m_nChosen = character;
    EndDialog(IDOK);
}

uint8_t RunMusicSymbolsDialog(QWidget* parent)
{
    CMusicSymbolsDialog dialog(parent);
    return dialog.DoModal() == IDOK ? dialog.GetChosen() : 0;
}

#include "dialogs/graphics/RefnotePage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/graphics/DrawnFrame.h"
#include "platform/dc/DC.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace {

constexpr int IDC_PIANO = 1800;
// Picture: seven white keys of 28 units from x 16, black keys 16 wide.
constexpr int KeysLeft = 16, WhiteWidth = 28, BlackWidth = 16;
constexpr int KeysTop = 34, WhiteBottom = 96, BlackBottom = 72;

// The radios by place: label, value (the radio is 1401 + value), x centre
// and row (0, 1 above the black keys; 2, 3 under the white keys).
struct NoteButton {
    const char* label;
    int value;
    int centre;
    int row;
};

int WhiteCentre(int k) { return KeysLeft + k * WhiteWidth + WhiteWidth / 2; }
int BlackCentre(int k) { return KeysLeft + (k + 1) * WhiteWidth; }  // right of white key k

const NoteButton Buttons[CDlgPageRefnote::NoteCount] = {
    {"&C", 8, WhiteCentre(0), 2},    {"B#", 20, WhiteCentre(0), 3}, {"C#", 15, BlackCentre(0), 0},
    {"Db", 3, BlackCentre(0), 1},    {"&D", 10, WhiteCentre(1), 2}, {"Eb", 5, BlackCentre(1), 1},
    {"D#", 17, BlackCentre(1), 0},   {"&E", 12, WhiteCentre(2), 2}, {"Fb", 0, WhiteCentre(2), 3},
    {"&F", 7, WhiteCentre(3), 2},    {"E#", 19, WhiteCentre(3), 3}, {"F#", 14, BlackCentre(3), 0},
    {"Gb", 2, BlackCentre(3), 1},    {"&G", 9, WhiteCentre(4), 2},  {"Ab", 4, BlackCentre(4), 1},
    {"G#", 16, BlackCentre(4), 0},   {"&A", 11, WhiteCentre(5), 2}, {"Bb", 6, BlackCentre(5), 1},
    {"A#", 18, BlackCentre(5), 0},   {"&B", 13, WhiteCentre(6), 2}, {"Cb", 1, WhiteCentre(6), 3},
};

// Key statics: id and its rectangle (white key index or black key after
// white key k).
void Build(CControlHost& h)
{
    for (int i = 0; i < CDlgPageRefnote::NoteCount; ++i) {
        const NoteButton& b = Buttons[i];
        const int rowY[4] = {6, 19, 99, 112};
        const int y = rowY[b.row];
        h.AddControl(CControlKind::RadioButton, CDlgPageRefnote::IDC_FIRST_NOTE + b.value, b.label,
                     {b.centre - 13, y, b.centre + 14, y + 11}, i == 0 ? CtlGroup : 0u);
    }
    h.AddWidget(new CDrawnFrame, IDC_PIANO,
                {KeysLeft - 1, KeysTop - 1, KeysLeft + 7 * WhiteWidth + 1, WhiteBottom + 1});
    // The keys are places for the picture and the clicks; the picture
    // draws them.
    const int whiteIds[7] = {1805, 1807, 1809, 1804, 1806, 1808, 1810};  // C D E F G A B
    for (int k = 0; k < 7; ++k)
        h.AddControl(CControlKind::Static, whiteIds[k], "",
                     {KeysLeft + k * WhiteWidth, KeysTop, KeysLeft + (k + 1) * WhiteWidth, WhiteBottom}, CtlHidden);
    const int blackIds[5] = {1812, 1802, 1811, 1801, 1803};  // C# Eb F# Ab Bb
    const int blackAfter[5] = {0, 1, 3, 4, 5};
    for (int k = 0; k < 5; ++k) {
        const int c = BlackCentre(blackAfter[k]);
        h.AddControl(CControlKind::Static, blackIds[k], "",
                     {c - BlackWidth / 2, KeysTop, c + BlackWidth / 2, BlackBottom}, CtlHidden);
    }
}

const CDialogTemplateRegistrar refnotePage({IDD_PAGE_REFNOTE, "Reference note", {230, 130}, Build});

int PositionOfValue(int value)
{
    for (int i = 0; i < CDlgPageRefnote::NoteCount; ++i)
        if (CDlgPageRefnote::ValueByPosition[i] == value)
            return i;
    return -1;
}

bool IsBlackKey(int id)
{
    return id <= 1803 || id >= 1811;
}

}  // namespace

CDlgPageRefnote::CDlgPageRefnote() : CPropertyPageX(IDD_PAGE_REFNOTE, 0) {}

bool CDlgPageRefnote::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    if (m_bChromatic)
        for (int value : {0, 1, 2, 3, 16, 17, 18, 19, 20})
            EnableDlgItem(IDC_FIRST_NOTE + value, false);
    if (auto* piano = GetDlgItemAs<CDrawnFrame>(IDC_PIANO))
        piano->SetPainter([this](CDC& dc, const CRect& r) { DrawKeys(dc, r); });
    return true;
}

void CDlgPageRefnote::DoDataExchange(CDataExchange* pDX)
{
    // The radio group runs in the template's order, left to right.
    int position = PositionOfValue(m_nNote);
    DDX_Radio(pDX, IDC_FIRST_NOTE + ValueByPosition[0], position);
    if (pDX->m_bSaveAndValidate && position >= 0 && position < NoteCount)
        m_nNote = ValueByPosition[position];
}

void CDlgPageRefnote::DrawKeys(CDC& dc, const CRect& rect)
{
    dc.FillSolidRect(rect, RGB(0, 0, 0));
    auto *piano = GetDlgItem(IDC_PIANO);
    const QPoint origin = piano ? piano->pos() : QPoint();
    // White keys first, black keys over them.
    for (bool black : {false, true})
        for (int id = IDC_FIRST_KEY; id <= IDC_LAST_KEY; ++id) {
            QWidget* key = GetDlgItem(id);
            if (!key || IsBlackKey(id) != black)
                continue;
            const QRect g = key->geometry().translated(-origin);
            CRect r(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
            if (!black)
                r.right -= 1;
            dc.FillSolidRect(r, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
        }
}

void CDlgPageRefnote::HitKeys(QPoint point)
{
    // Black keys first: where one lies over a white key it wins.
    static constexpr int order[12] = {1811, 1812, 1801, 1802, 1803, 1804, 1805, 1806, 1807, 1808, 1809, 1810};
    for (int id : order) {
        QWidget* key = GetDlgItem(id);
        if (!key || !key->geometry().contains(point))
            continue;
        // 1801 is A flat (value 4): the key's note is 1405 + (id - 1801).
        if (auto* radio = GetDlgItemAs<QAbstractButton>(IDC_FIRST_NOTE + 4 + (id - IDC_FIRST_KEY)))
            if (radio->isEnabled())
                radio->setChecked(true);
        return;
    }
}

void CDlgPageRefnote::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        HitKeys(event->position().toPoint());
    CPropertyPageX::mousePressEvent(event);
}

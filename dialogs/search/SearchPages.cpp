#include "dialogs/search/SearchPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/UiText.h"
#include "dialogs/bars/BarCommands.h"
#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <map>

namespace {

constexpr int IDC_RHYTHM_EXACT = 1401;
constexpr int IDC_PITCH_ABSOLUTE = 1404;
constexpr int IDC_IGNORE_RESTS = 1701;
constexpr int IDC_CURSOR_VOICE = 1702;

// The toolbar of the melody page: command, image (-1 separator).
struct ToolEntry {
    unsigned id;
    int image;
};
constexpr ToolEntry MelodyTools[] = {
    {ID_MELODY_OCTAVE_LOWER, 0}, {ID_MELODY_OCTAVE_NORMAL, 1}, {ID_MELODY_OCTAVE_HIGHER, 2}, {0, -1},
    {ID_MELODY_FLAT, 4}, {ID_MELODY_NATURAL, 5}, {ID_MELODY_SHARP, 6}, {0, -1},
    {ID_MELODY_DOT, 3}, {0, -1},
    {ID_MELODY_WHOLE, 7}, {ID_MELODY_WHOLE + 1, 8}, {ID_MELODY_WHOLE + 2, 9}, {ID_MELODY_WHOLE + 3, 10},
    {ID_MELODY_WHOLE + 4, 11}, {ID_MELODY_WHOLE + 5, 12}, {0, -1},
    {ID_MELODY_PLAY, 14}, {0, -1},
    {ID_MELODY_DELETE, 13},
};

// One image of the bar's strip, 16 x 15 on the light grey that is left
// transparent.
void DrawNoteImage(QPainter& p, int flags, bool filled)
{
    // A head with a stem and flags (0 whole, -1 half without flags).
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(filled ? QBrush(Qt::black) : Qt::NoBrush);
    p.save();
    p.translate(6, 11);
    p.rotate(-20);
    p.drawEllipse(QRectF(-3, -2, 6, 4));
    p.restore();
    if (flags < 0)
        return;
    p.drawLine(QPointF(8.5, 10.5), QPointF(8.5, 1.5));
    for (int i = 0; i < flags; ++i)
        p.drawLine(QPointF(8.5, 1.5 + 3 * i), QPointF(12.5, 5.5 + 3 * i));
}

QImage MelodyToolStrip()
{
    QImage strip(16 * 15, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Liberation Sans");
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    auto cell = [&](int i) {
        p.resetTransform();
        p.translate(16 * i, 0);
    };
    // 0-2: the octave below, the written one and the one above.
    for (int i = 0; i < 3; ++i) {
        cell(i);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 10, 15), Qt::AlignCenter, "8");
        p.setPen(QPen(QColor(0, 0, 128), 1.5));
        if (i == 1) {
            p.drawLine(QPointF(10, 7.5), QPointF(15, 7.5));
        } else {
            const double tip = i == 0 ? 13 : 2;
            const double tail = i == 0 ? 2 : 13;
            p.drawLine(QPointF(12.5, tail), QPointF(12.5, tip));
            const double dir = i == 0 ? -1 : 1;
            p.drawLine(QPointF(12.5, tip), QPointF(10.5, tip - 3 * dir));
            p.drawLine(QPointF(12.5, tip), QPointF(14.5, tip - 3 * dir));
        }
    }
    // 3: the dot.
    cell(3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(6, 6, 4, 4));
    // 4-6: flat, natural, sharp.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.2));
    cell(4);
    p.drawLine(QPointF(6, 1), QPointF(6, 13));
    {
        QPainterPath bowl;
        bowl.moveTo(6, 9);
        bowl.cubicTo(9, 6, 12, 8, 6, 13);
        p.drawPath(bowl);
    }
    cell(5);
    p.drawLine(QPointF(5.5, 1), QPointF(5.5, 10));
    p.drawLine(QPointF(10.5, 5), QPointF(10.5, 14));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 4));
    p.drawLine(QPointF(5.5, 10), QPointF(10.5, 8.5));
    cell(6);
    p.drawLine(QPointF(6, 1.5), QPointF(6, 13.5));
    p.drawLine(QPointF(10, 1), QPointF(10, 13));
    p.setPen(QPen(Qt::black, 1.8));
    p.drawLine(QPointF(3.5, 6), QPointF(12.5, 4.5));
    p.drawLine(QPointF(3.5, 10.5), QPointF(12.5, 9));
    // 7-12: whole, half, quarter, eighth, 16th and 32nd notes.
    const int flags[6] = {-1, 0, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        cell(7 + i);
        DrawNoteImage(p, flags[i], i >= 2);
    }
    // 13: delete the melody, 14: play it.
    cell(13);
    p.setPen(QPen(QColor(192, 0, 0), 2));
    p.drawLine(QPointF(4, 3), QPointF(12, 12));
    p.drawLine(QPointF(12, 3), QPointF(4, 12));
    cell(14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 7.5), QPointF(4, 13)}));
    return strip;
}

void BuildMelodyPage(CControlHost& h)
{
    // The toolbar lies over the top; the field takes the place of the frame.
    h.AddControl(CControlKind::Frame, CDlgPageMelody::IdFrame, "", {7, 22, 293, 118}, CtlHidden);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Type the melody with the note names; the keys of the toolbar choose octave, accidental, dot and "
                 "value of the next note.",
                 {7, 122, 293, 140});
}

void BuildFindPage(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Rhythm", {7, 7, 145, 66});
    h.AddControl(CControlKind::RadioButton, IDC_RHYTHM_EXACT, "&exact", {15, 20, 137, 30}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_RHYTHM_EXACT + 1, "&relative", {15, 34, 137, 44});
    h.AddControl(CControlKind::RadioButton, IDC_RHYTHM_EXACT + 2, "&any", {15, 48, 137, 58});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Pitch", {155, 7, 293, 66});
    h.AddControl(CControlKind::RadioButton, IDC_PITCH_ABSOLUTE, "a&bsolute", {163, 20, 285, 30}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_PITCH_ABSOLUTE + 1, "any &octave", {163, 34, 285, 44});
    h.AddControl(CControlKind::RadioButton, IDC_PITCH_ABSOLUTE + 2, "relati&ve", {163, 48, 285, 58});
    h.AddControl(CControlKind::CheckBox, IDC_IGNORE_RESTS, "&ignore rests", {7, 76, 293, 86}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_CURSOR_VOICE, "only search the voice containing the cursor",
                 {7, 92, 293, 102}, CtlGroup);
}

const CDialogTemplateRegistrar melodyTemplate({IDD_SEARCH_MELODY, "Melody", {300, 147}, BuildMelodyPage});
const CDialogTemplateRegistrar findTemplate({IDD_SEARCH_OPTIONS, "Search options", {300, 147}, BuildFindPage});

}  // namespace

std::string MelodyInputCharacters(const std::string& pitchLetters, const std::string& durationKeys)
{
    std::string set = "cdefgahCDEFGAH1248630 +-.";
    for (size_t i = 0; i < 7 && i < pitchLetters.size(); ++i) {
        const char c = pitchLetters[i];
        set[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        set[7 + i] = c;
    }
    for (size_t i = 0; i < 6 && i + 1 < durationKeys.size(); ++i)
        set[14 + i] = durationKeys[i + 1];
    return set;
}

// ---- the toolbar's commands

class CDlgPageMelody::CCommands : public CBarCommands {
public:
    explicit CCommands(CDlgPageMelody& page) : m_page(page) {}
    QAction* Action(unsigned id) override
    {
        QAction*& action = m_actions[id];
        if (!action) {
            action = new QAction(&m_page);
            const bool check = id != ID_MELODY_PLAY && id != ID_MELODY_DELETE;
            action->setCheckable(check);
            QObject::connect(action, &QAction::triggered, &m_page, [this, id] { m_page.OnToolCommand(id); });
        }
        return action;
    }
    bool UpdateCommand(unsigned) override { return true; }
    void AddIdleClient(std::function<void()>) override {}
    void SetChecked(unsigned id, bool checked)
    {
        if (QAction* action = Action(id))
            action->setChecked(checked);
    }

private:
    CDlgPageMelody& m_page;
    std::map<unsigned, QAction*> m_actions;
};

// ---- the input field

CMelodyInputButton::CMelodyInputButton(CDlgPageMelody& page, QWidget* parent) : COwnerDrawButton(parent), m_page(page)
{
    setFocusPolicy(Qt::StrongFocus);
    SetPainter([this](CDC& dc, const CRect& rect, unsigned) {
        m_page.m_pattern.Draw(dc, rect);
        if (!m_page.m_bBlink)
            m_page.m_pattern.DrawCursor(dc, true);
    });
}

void CMelodyInputButton::mousePressEvent(QMouseEvent* event)
{
    m_page.m_pattern.SetCursorFromX(height(), int(event->position().x()));
    setFocus();
    m_page.SyncToolBar();
    m_page.RedrawMelody();
    event->accept();
}

void CMelodyInputButton::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(*event))
        COwnerDrawButton::keyPressEvent(event);
}

bool CMelodyInputButton::HandleKey(QKeyEvent& event)
{
    if (!m_page.IsMelodyInputKey(event))
        return false;
    CMelodyPattern& pattern = m_page.m_pattern;
    const QString text = event.text();
    switch (event.key()) {
    case Qt::Key_F2: pattern.m_nOctave = -1; break;
    case Qt::Key_F3: pattern.m_nOctave = 0; break;
    case Qt::Key_F4: pattern.m_nOctave = 1; break;
    case Qt::Key_F9: pattern.Play(); break;
    case Qt::Key_Left: pattern.CursorLeft(); break;
    case Qt::Key_Right: pattern.CursorRight(); break;
    case Qt::Key_Home: pattern.CursorToStart(); break;
    case Qt::Key_End: pattern.CursorToEnd(); break;
    case Qt::Key_Delete:
        if (event.modifiers() & Qt::ControlModifier)
            pattern.Clear();
        else
            pattern.DeleteForward();
        break;
    case Qt::Key_Backspace: pattern.DeleteBackward(); break;
    default: {
        const char c = char(text.at(0).unicode());
        const int p = int(m_page.m_accepted.find(c));
        if (p < 14) {
            pattern.InsertNote(p);
        } else if (p < 20) {
            pattern.m_nValueCode = p - 14;
        } else {
            switch (c) {
            case ' ': pattern.InsertRest(); break;
            case '0': pattern.m_nAccidental = 0; pattern.m_nDot = 0; break;
            case '+': pattern.m_nAccidental = 1; break;
            case '-': pattern.m_nAccidental = -1; break;
            default: pattern.m_nDot = 1; break;
            }
        }
    }
    }
    m_page.SyncToolBar();
    m_page.RedrawMelody();
    event.accept();
    return true;
}

// ---- the melody page

CDlgPageMelody::CDlgPageMelody() : CPropertyPageX(IDD_SEARCH_MELODY, 0), m_commands(std::make_unique<CCommands>(*this))
{
}

CDlgPageMelody::~CDlgPageMelody() = default;

bool CDlgPageMelody::IsMelodyInputKey(const QKeyEvent& event) const
{
    switch (event.key()) {
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F9:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_Backspace: return true;
    default: break;
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    if (text.size() != 1 || text.at(0).unicode() >= 0x80 || text.at(0).unicode() == 0)
        return false;
    return m_accepted.find(char(text.at(0).unicode())) != std::string::npos;
}

bool CDlgPageMelody::OnInitDialog()
{
    m_accepted = MelodyInputCharacters(m_strPitchLetters, m_strDurationKeys);
    CPropertyPageX::OnInitDialog();

    m_input = new CMelodyInputButton(*this, this);
    SetControlId(m_input, IdInput);
    if (QWidget* frame = GetDlgItem(IdFrame))
        m_input->setGeometry(frame->geometry());
    m_input->show();

    m_toolBar = new CToolBarEx(QString(), false, this);
    m_toolBar->SetFlatLook(false);
    m_toolBar->setIconSize(QSize(16, 15));
    const QImage strip = MelodyToolStrip();
    for (const ToolEntry& entry : MelodyTools) {
        if (entry.image < 0)
            m_toolBar->AddSeparator();
        else
            m_toolBar->AddButton(m_commands->Action(entry.id), entry.id, ToolbarImage(strip, entry.image))
                ->setFixedSize(24, 22);
    }
    const QRect field = m_input->geometry();
    m_toolBar->setGeometry(0, 0, width() > 0 ? width() : field.right() + field.left(), std::max(24, field.top() - 2));
    m_toolBar->show();
    SyncToolBar();
    m_blink.start(500, this);
    m_input->setFocus();
    return true;
}

void CDlgPageMelody::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blink.timerId()) {
        CPropertyPageX::timerEvent(event);
        return;
    }
    m_bBlink = !m_bBlink;
    if (m_input)
        m_input->update();
}

void CDlgPageMelody::OnToolCommand(unsigned id)
{
    if (id >= ID_MELODY_OCTAVE_LOWER && id <= ID_MELODY_OCTAVE_HIGHER)
        m_pattern.m_nOctave = int(id - ID_MELODY_OCTAVE_NORMAL);
    else if (id >= ID_MELODY_FLAT && id <= ID_MELODY_SHARP)
        m_pattern.m_nAccidental = int(id - ID_MELODY_NATURAL);
    else if (id == ID_MELODY_DOT)
        m_pattern.m_nDot = m_pattern.m_nDot ? 0 : 1;
    else if (id >= ID_MELODY_WHOLE && id < ID_MELODY_WHOLE + 6)
        m_pattern.m_nValueCode = int(id - ID_MELODY_WHOLE);
    else if (id == ID_MELODY_DELETE)
        m_pattern.Clear();
    else if (id == ID_MELODY_PLAY)
        m_pattern.Play();
    SyncToolBar();
    RedrawMelody();
    if (m_input)
        m_input->setFocus();
}

void CDlgPageMelody::SyncToolBar()
{
    for (int i = 0; i < 3; ++i)
        m_commands->SetChecked(ID_MELODY_OCTAVE_LOWER + i, m_pattern.m_nOctave == i - 1);
    for (int i = 0; i < 3; ++i)
        m_commands->SetChecked(ID_MELODY_FLAT + i, m_pattern.m_nAccidental == i - 1);
    for (int i = 0; i < 6; ++i)
        m_commands->SetChecked(ID_MELODY_WHOLE + i, m_pattern.m_nValueCode == i);
    m_commands->SetChecked(ID_MELODY_DOT, m_pattern.m_nDot != 0);
}

void CDlgPageMelody::RedrawMelody()
{
    if (m_input)
        m_input->update();
}

// ---- the options page

void CDlgPageFind::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPageX::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_RHYTHM_EXACT, m_nRhythm);
    DDX_Radio(pDX, IDC_PITCH_ABSOLUTE, m_nPitch);
    DDX_Check(pDX, IDC_IGNORE_RESTS, m_bIgnoreRests);
    DDX_Check(pDX, IDC_CURSOR_VOICE, m_bCursorVoiceOnly);
}

// ---- the sheet

class CSearchSheet::CKeyRouter : public QObject {
public:
    explicit CKeyRouter(CSearchSheet& sheet) : m_sheet(sheet) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != &m_sheet && !m_sheet.isAncestorOf(widget)))
            return false;
        CDlgPageMelody& page = m_sheet.m_melody;
        CMelodyInputButton* field = page.InputField();
        if (!field || m_sheet.GetActivePage() != &page)
            return false;
        auto& key = static_cast<QKeyEvent&>(*event);
        if (!page.IsMelodyInputKey(key))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Ours before any shortcut of the sheet.
            event->accept();
            return true;
        }
        return field->HandleKey(key);
    }

private:
    CSearchSheet& m_sheet;
};

CSearchSheet::CSearchSheet(CDlgPageMelody& melody, CDlgPageFind& find, QWidget* parent)
    : CPropertySheetX(IDS_SEARCH_SHEET, parent, 0), m_melody(melody), m_router(std::make_unique<CKeyRouter>(*this))
{
    AddPage(&melody);
    AddPage(&find);
}

CSearchSheet::~CSearchSheet()
{
    if (qApp)
        qApp->removeEventFilter(m_router.get());
}

bool CSearchSheet::OnInitDialog()
{
    const bool result = CPropertySheetX::OnInitDialog();
    qApp->installEventFilter(m_router.get());
    return result;
}

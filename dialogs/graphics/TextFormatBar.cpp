#include "dialogs/graphics/TextFormatBar.h"

#include "dialogs/bars/ActionCheckState.h"
#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"

#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QHelpEvent>
#include <QToolTip>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int ImageCount = 15;
// The framework's id of a toolbar.
constexpr int ToolbarId = ID_TOOLBAR;

void Letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline, int pixels = 12)
{
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, text);
}

void Lines(QPainter& p, int align)
{
    const int widths[4] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = align == 0 ? 2 : align == 1 ? 8 - w / 2 : 14 - w;
        p.drawLine(x, 3 + 3 * i, x + w - 1, 3 + 3 * i);
    }
}

void DrawImage(QPainter& p, int n)
{
    p.setPen(Qt::black);
    switch (n) {
    case 0: Letter(p, QStringLiteral("A"), false, false, false, 13); p.drawLine(11, 11, 14, 11); break;  // font
    case 1: Letter(p, QStringLiteral("B"), true, false, false); break;
    case 2: Letter(p, QStringLiteral("I"), false, true, false); break;
    case 3: Letter(p, QStringLiteral("U"), false, false, true); break;
    case 4:  // base line
        Letter(p, QStringLiteral("x"), false, false, false, 11);
        p.drawLine(1, 11, 14, 11);
        break;
    case 5:  // larger
        Letter(p, QStringLiteral("A"), false, false, false, 13);
        p.drawLine(12, 3, 12, 7);
        p.drawLine(10, 5, 14, 5);
        break;
    case 6:  // smaller
        Letter(p, QStringLiteral("A"), false, false, false, 9);
        p.drawLine(10, 5, 14, 5);
        break;
    case 7:  // raise
        p.drawLine(8, 2, 8, 12);
        p.drawLine(8, 2, 5, 5);
        p.drawLine(8, 2, 11, 5);
        p.drawLine(2, 13, 13, 13);
        break;
    case 8:  // lower
        p.drawLine(8, 2, 8, 12);
        p.drawLine(8, 12, 5, 9);
        p.drawLine(8, 12, 11, 9);
        p.drawLine(2, 1, 13, 1);
        break;
    case 9:  // music font: a note
        p.setBrush(Qt::black);
        p.drawEllipse(3, 9, 5, 4);
        p.drawLine(8, 11, 8, 1);
        p.drawLine(8, 1, 12, 4);
        break;
    case 10: Lines(p, 0); break;
    case 11: Lines(p, 1); break;
    case 12: Lines(p, 2); break;
    case 13:  // the palette: a card of symbols
        p.drawRect(1, 2, 13, 11);
        p.setBrush(Qt::black);
        p.drawEllipse(3, 8, 3, 3);
        p.drawLine(6, 9, 6, 4);
        p.drawText(QRect(8, 3, 6, 9), Qt::AlignCenter, QStringLiteral("#"));
        break;
    case 14:  // new line
        p.drawLine(12, 3, 12, 9);
        p.drawLine(12, 9, 3, 9);
        p.drawLine(3, 9, 6, 6);
        p.drawLine(3, 9, 6, 12);
        break;
    default: break;
    }
}

// The page answers its bar's tooltips itself: the whole string-table entry
// of the command, whatever the frame's bars show.
class CTextBarTips : public QObject {
public:
    CTextBarTips(QObject* parent, unsigned id) : QObject(parent), m_nID(id) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const std::string text = LoadString(m_nID);
        auto* help = static_cast<QHelpEvent*>(event);
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), FromCp1252(text), qobject_cast<QWidget*>(watched));
        return true;
    }

private:
    unsigned m_nID;
};

}  // namespace

std::string TextBarToolTip(unsigned id)
{
    return id >= ID_TEXT_BOLD && id <= ID_TEXT_NEW_LINE ? LoadString(id) : std::string();
}

int TextBarImageIndex(unsigned id)
{
    switch (id) {
    case ID_TEXT_FONT: return 0;
    case ID_TEXT_BOLD: return 1;
    case ID_TEXT_ITALIC: return 2;
    case ID_TEXT_UNDERLINE: return 3;
    case ID_TEXT_BASELINE: return 4;
    case ID_TEXT_LARGER: return 5;
    case ID_TEXT_SMALLER: return 6;
    case ID_TEXT_RAISE: return 7;
    case ID_TEXT_LOWER: return 8;
    case ID_TEXT_MUSIC_FONT: return 9;
    case ID_TEXT_LEFT: return 10;
    case ID_TEXT_CENTRE: return 11;
    case ID_TEXT_RIGHT: return 12;
    case ID_TEXT_SYMBOL: return 13;
    case ID_TEXT_NEW_LINE: return 14;
    default: return -1;
    }
}

QImage TextBarStrip()
{
    return DrawImageStrip(ImageCount, ToolbarImageWidth, ToolbarImageHeight, QColor(192, 192, 192), DrawImage);
}

CTextFormatBar::CTextFormatBar(QWidget* page, const std::vector<unsigned>& ids,
                               std::function<void(unsigned id)> handler)
    : m_bar(new CToolBarEx(QString(), false, page)), m_handler(std::move(handler))
{
    m_bar->setObjectName(QStringLiteral("ctl%1").arg(ToolbarId));
    m_bar->setProperty("controlId", ToolbarId);
    const QImage strip = TextBarStrip();
    for (unsigned id : ids) {
        if (id == 0)
            m_bar->AddSeparator();
        else
            m_bar->AddButton(Action(id), id, ToolbarImage(strip, TextBarImageIndex(id)));
    }
    for (unsigned id : ids)
        if (id != 0)
            if (CToolBarExButton* button = m_bar->Button(m_bar->CommandToIndex(id)))
                button->installEventFilter(new CTextBarTips(button, id));
    m_bar->adjustSize();
    m_bar->move(0, 0);
    m_bar->resize(page->width(), m_bar->sizeHint().height());
    m_bar->show();
}

CTextFormatBar::~CTextFormatBar() = default;

QAction* CTextFormatBar::Action(unsigned id)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    auto* action = new QAction(m_bar);
    QObject::connect(action, &QAction::triggered, m_bar, [this, id] {
        // A button shows its state from the page, not from its own toggle.
        if (m_handler)
            m_handler(id);
    });
    m_actions[id] = action;
    return action;
}

bool CTextFormatBar::UpdateCommand(unsigned id)
{
    QAction* action = Action(id);
    return action->isEnabled();
}

void CTextFormatBar::AddIdleClient(std::function<void()>) {}

void CTextFormatBar::SetCheck(unsigned id, int check)
{
    QAction* action = Action(id);
    const bool blocked = action->blockSignals(true);
    SetActionCheckState(action, check);
    action->blockSignals(blocked);
    if (CToolBarExButton* button = m_bar->Button(m_bar->CommandToIndex(id)))
        button->update();
}

int CTextFormatBar::GetCheck(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? 0 : ActionCheckState(it->second);
}

void CTextFormatBar::Press(unsigned id)
{
    if (m_handler)
        m_handler(id);
}

int CTextFormatBar::Height() const
{
    return m_bar->height();
}

void CTextFormatBar::PlaceBelow(const std::vector<QWidget*>& controls) const
{
    const int below = Height() + 4;
    int shift = 0;
    for (QWidget* control : controls)
        shift = std::max(shift, below - control->y());
    if (shift > 0)
        for (QWidget* control : controls)
            control->move(control->x(), control->y() + shift);
}

void CTextFormatBar::AddKeys(QWidget* page, std::span<const TextBarKey> keys)
{
    for (const TextBarKey& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(k.key)), page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const unsigned command = k.command;
        QObject::connect(shortcut, &QShortcut::activated, page, [this, command] {
            if (m_handler)
                m_handler(command);
        });
    }
}

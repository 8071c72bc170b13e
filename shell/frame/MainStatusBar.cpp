#include "shell/frame/MainStatusBar.h"

#include "dialogs/bars/BarDrawing.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/MessagePane.h"
#include "shell/frame/StatusPanes.h"
#include "platform/ui/KeyLocks.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// One glyph pane: a raised or sunken frame, its pictures and its text.
class CStatusGlyphPane : public QWidget {
public:
    CStatusGlyphPane(CMainStatusBar* bar, int index, int width)
        : QWidget(bar), m_bar(bar), m_nIndex(index)
    {
        setFixedWidth(width);
    }
    bool m_bRaised = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const CBarColors& c = BarColors();
        const QRect r = rect();
        if (m_bRaised)
            Draw3dRect(painter, r, c.buttonHighlight, c.buttonShadow);
        else
            Draw3dRect(painter, r, c.buttonShadow, c.buttonHighlight);
        const CMainApp& app = GetMainApp();
        std::vector<CPaneGlyph> glyphs;
        std::string text;
        int textX = 0;
        switch (m_nIndex) {
        case 1: glyphs = {{StatusGlyphs::Page, 4}}; text = m_bar->PageText(); textX = 19; break;
        case 2: glyphs = {{StatusGlyphs::System, 4}}; text = m_bar->SystemText(); textX = 16; break;
        case 3: glyphs = {{StatusGlyphs::Clock, 4}}; text = m_bar->TimeText(); textX = 22; break;
        case 4: glyphs = EntryPaneGlyphs(app.m_nAccidental, app.m_nNoteValue, app.m_modifier.GetMode()); break;
        case 5: glyphs = {{StatusGlyphs::OctavePane(app.m_nOctave), 4}}; break;
        case 6:
        case 7: {
            const bool on = m_nIndex == 6 ? app.m_bChordMode : app.m_bMouseEntry;
            if (on)
                painter.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
            const CGlyphRegion& picture = m_nIndex == 6 ? (on ? StatusGlyphs::ChordOn : StatusGlyphs::ChordOff)
                                                        : (on ? StatusGlyphs::MouseOn : StatusGlyphs::MouseOff);
            // These panes are narrower than the usual glyph inset allows.
            glyphs = {{picture, (r.width() - picture.width) / 2}};
            break;
        }
        default: break;
        }
        DrawPaneGlyphs(painter, m_bar->Glyphs(), r, glyphs);
        if (!text.empty()) {
            painter.setPen(QColor(0, 0, 0));
            painter.drawText(QRect(textX, 0, r.width() - textX, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             FromCp1252(text));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_bar->ClickPane(m_nIndex);
    }

private:
    CMainStatusBar* m_bar;
    int m_nIndex;
};

namespace {
// The string ids of the indicator panes' names.
constexpr unsigned IndicatorTextIds[CMainStatusBar::IndicatorPaneCount] = {IDS_INDICATOR_CAPS, IDS_INDICATOR_NUM,
                                                                             IDS_INDICATOR_SCROLL};
}  // namespace

CMainStatusBar::CMainStatusBar(const QImage& glyphs, bool indicators, QWidget* parent)
    : QStatusBar(parent), m_glyphs(glyphs)
{
    setSizeGripEnabled(true);
    m_pMessage = new CMessagePane(this);
    addWidget(m_pMessage, 1);
    const QFontMetrics metrics(font());
    auto textWidth = [&](unsigned id) { return metrics.horizontalAdvance(FromCp1252(LoadString(id))); };
    const int widths[GlyphPaneCount] = {0, textWidth(IDS_PAGE_PANE_SAMPLE) + 19, textWidth(IDS_SYSTEM_PANE_SAMPLE) + 16,
                                        textWidth(IDS_BAR_PANE_SAMPLE) + 22,
                                        34, 12, 13, 13};
    for (int i = 1; i < GlyphPaneCount; ++i) {
        m_panes[i] = new CStatusGlyphPane(this, i, widths[i]);
        addPermanentWidget(m_panes[i]);
    }
    m_panes[3]->m_bRaised = false;
    if (indicators) {
        // Sunken panes as wide as their names, empty while the lock is off.
        for (int i = 0; i < IndicatorPaneCount; ++i) {
            auto* label = new QLabel(this);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAlignment(Qt::AlignCenter);
            label->setFixedWidth(textWidth(IndicatorTextIds[i]) + 2 * label->frameWidth() + 6);
            m_indicators[i] = label;
            addPermanentWidget(label);
        }
        qApp->installEventFilter(this);
        UpdateKeyIndicators();
    }
    m_pMessage->SetMessageText(LoadString(IDS_IDLE_PROMPT));
}

QString CMainStatusBar::PaneText(int index) const
{
    const int i = index - GlyphPaneCount;
    if (i < 0 || i >= IndicatorPaneCount || !m_indicators[i])
        return {};
    return m_indicators[i]->text();
}

void CMainStatusBar::UpdateKeyIndicators()
{
    if (!m_indicators[0])
        return;
    const CKeyLockState state = KeyLocks();
    const bool on[IndicatorPaneCount] = {state.capsLock, state.numLock, state.scrollLock};
    for (int i = 0; i < IndicatorPaneCount; ++i) {
        const QString text = on[i] ? FromCp1252(LoadString(IndicatorTextIds[i])) : QString();
        if (m_indicators[i]->text() != text)
            m_indicators[i]->setText(text);
    }
}

bool CMainStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A lock key changes its state on its press or release; another program
    // may have changed it while ours had no focus.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        UpdateKeyIndicators();
        break;
    default: break;
    }
    return QStatusBar::eventFilter(watched, event);
}

QWidget* CMainStatusBar::Pane(int index) const
{
    if (index == 0)
        return m_pMessage;
    if (index >= GlyphPaneCount && index < GlyphPaneCount + IndicatorPaneCount)
        return m_indicators[index - GlyphPaneCount];
    return index > 0 && index < GlyphPaneCount ? m_panes[index] : nullptr;
}

void CMainStatusBar::ShowCursorPosition(const std::string& timeText, int pageIndex, int systemIndex)
{
    m_nSystem = systemIndex;
    m_nPage = pageIndex;
    const CCursorTexts texts = CursorPositionTexts(pageIndex, systemIndex, timeText);
    m_strPage = texts.page;
    m_strSystem = texts.system;
    m_strTime = texts.time;
    for (int i = 1; i <= 3; ++i)
        m_panes[i]->update();
}

void CMainStatusBar::InvalidateEntryPanes()
{
    m_panes[4]->update();
    m_panes[5]->update();
}

void CMainStatusBar::SetIndicatorPane(int pane, bool on)
{
    if (pane < 1 || pane >= GlyphPaneCount)
        return;
    m_panes[pane]->m_bRaised = !on;
    m_panes[pane]->update();
}

bool CMainStatusBar::IsPaneRaised(int pane) const
{
    return pane >= 1 && pane < GlyphPaneCount && m_panes[pane]->m_bRaised;
}

void CMainStatusBar::ClickPane(int pane)
{
    CMainApp& app = GetMainApp();
    if (pane == 6) {
        app.ToggleChordMode();
        SetIndicatorPane(6, app.m_bChordMode);
    } else if (pane == 7) {
        app.ToggleMouseEntryMode();
        SetIndicatorPane(7, app.m_bMouseEntry);
    } else if (m_onPaneClicked) {
        m_onPaneClicked(pane);
    }
}

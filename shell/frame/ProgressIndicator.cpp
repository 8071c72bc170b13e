#include "shell/frame/ProgressIndicator.h"

#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "shell/frame/MessagePane.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QProgressBar>

#include <algorithm>
#include <cstdint>

CProgressIndicator::CProgressIndicator(unsigned messageId) : m_strMessage(LoadString(messageId))
{
    Show();
}

CProgressIndicator::~CProgressIndicator()
{
    if (m_bShown)
        Hide();
}

void CProgressIndicator::Show()
{
    if (m_bShown)
        Hide();
    if (IMessagePane* pane = GetMessagePane())
        pane->SetMessageText(m_strMessage);
    if (!m_bCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bCursor = true;
    }
    m_bShown = true;
}

void CProgressIndicator::Hide()
{
    if (!m_bShown)
        return;
    if (m_pProgress) {
        // The pane may have gone with the main window; the bar went with it.
        delete m_pProgress;
        m_pProgress = nullptr;
    }
    if (IMessagePane* pane = GetMessagePane())
        pane->SetMessageText(LoadString(IDS_IDLE_PROMPT));
    if (m_bCursor) {
        QApplication::restoreOverrideCursor();
        m_bCursor = false;
    }
    m_bShown = false;
}

int CProgressIndicator::BarLeft(int paneWidth, int textWidth, int averageCharWidth, bool hasText)
{
    const int left = hasText ? textWidth + 2 * averageCharWidth : 0;
    return paneWidth - left < MinimumBarWidth ? -1 : left;
}

int CProgressIndicator::ScaledPosition(int position, int range, int shownRange)
{
    if (range <= 0)
        return 0;
    const int scaled = range == shownRange ? position : MulDiv(position, shownRange, range);
    return std::clamp(scaled, 0, shownRange);
}

bool CProgressIndicator::CreateProgressBar()
{
    IMessagePane* pane = GetMessagePane();
    QWidget* widget = pane ? pane->PaneWidget() : nullptr;
    if (!widget)
        return false;
    const QFontMetrics metrics(widget->font());
    const QString text = FromCp1252(m_strMessage);
    const int left = BarLeft(widget->width(), metrics.horizontalAdvance(text),
                             metrics.averageCharWidth(), !m_strMessage.empty());
    if (left < 0)
        return false;
    m_pProgress = new QProgressBar(widget);
    m_pProgress->setTextVisible(false);
    m_pProgress->setRange(0, m_nShownRange);
    m_pProgress->setValue(0);
    m_pProgress->setGeometry(left, 0, widget->width() - left, widget->height());
    m_pProgress->show();
    // Destroyed with the pane when the window goes before the indicator.
    QObject::connect(m_pProgress, &QObject::destroyed, [this, bar = m_pProgress] {
        if (m_pProgress == bar)
            m_pProgress = nullptr;
    });
    widget->repaint();
    return true;
}

int CProgressIndicator::SetRange(int range)
{
    if (!m_bShown)
        Show();
    QApplication::changeOverrideCursor(Qt::WaitCursor);
    m_nRange = std::max(range, 0);
    m_nShownRange = m_nRange <= LargestDirectRange ? m_nRange : ScaledRange;
    if (!m_pProgress && !CreateProgressBar())
        return 0;
    const int former = (m_pProgress->maximum() << 16) | (m_pProgress->minimum() & 0xFFFF);
    m_pProgress->setRange(0, m_nShownRange);
    return former;
}

void CProgressIndicator::SetPos(int position)
{
    if (!m_bShown)
        Show();
    QApplication::changeOverrideCursor(Qt::WaitCursor);
    if (position < 0 || m_nRange <= 0)
        return;
    if (!m_pProgress && !CreateProgressBar())
        return;
    const int shown = ScaledPosition(position, m_nRange, m_nShownRange);
    const int oldValue = m_pProgress->value();
    m_pProgress->setValue(shown);
    // The operation runs without returning to the event loop, so the bar is
    // painted at once; but only when its filled part changes width, since a
    // conversion may report thousands of positions in a few milliseconds.
    const int width = m_pProgress->width();
    const auto filled = [&](int v) { return int(int64_t(v) * width / std::max(1, m_nShownRange)); };
    if (filled(shown) != filled(oldValue))
        m_pProgress->repaint();
}

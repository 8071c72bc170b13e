#include "shell/startup/IdleLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimerEvent>

CIdleLoop::CIdleLoop(Step step, QObject* parent) : QObject(parent), m_step(std::move(step))
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { RunStep(); });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CIdleLoop::~CIdleLoop()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void CIdleLoop::RunStep()
{
    if (m_bInStep || !m_bMore || !m_step)
        return;
    m_bInStep = true;
    m_bMore = m_step(m_nCount++);
    m_bInStep = false;
    // More wanted: wake the loop once more rather than spin inside it.
    if (m_bMore && !m_nWakeTimer)
        m_nWakeTimer = startTimer(0);
}

void CIdleLoop::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nWakeTimer) {
        killTimer(m_nWakeTimer);
        m_nWakeTimer = 0;
        return;
    }
    QObject::timerEvent(event);
}

bool CIdleLoop::RestartsCount(QObject* watched, QEvent* event)
{
    // What the window system or a timer delivers starts the count again;
    // the toolkit's own housekeeping events (action changes, layout,
    // polish) do not, or the update pass would wake itself for ever.
    switch (event->type()) {
    case QEvent::Timer:
        return !(watched == this && static_cast<QTimerEvent*>(event)->timerId() == m_nWakeTimer);
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (p == m_lastMouse)
            return false;
        m_lastMouse = p;
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::FocusIn:
    case QEvent::SockAct:
    case QEvent::MetaCall:
    case QEvent::Shortcut:
    case QEvent::Resize:
        return true;
    default:
        return false;
    }
}

bool CIdleLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_bInStep && RestartsCount(watched, event))
        Restart();
    return QObject::eventFilter(watched, event);
}

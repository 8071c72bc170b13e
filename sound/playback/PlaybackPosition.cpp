#include "sound/playback/PlaybackPosition.h"

#include <QCoreApplication>
#include <QObject>

CPlaybackViewLink::CPlaybackViewLink(QObject* receiver) : m_receiver(receiver)
{
    if (receiver)
        m_watch = QObject::connect(receiver, &QObject::destroyed, [this] { Cut(); });
}

CPlaybackViewLink::~CPlaybackViewLink()
{
    QObject::disconnect(m_watch);
}

void CPlaybackViewLink::Post(int system, std::optional<ScoreAddress> address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver, new CPlaybackPositionEvent(system, address));
}

void CPlaybackViewLink::Cut()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiver = nullptr;
}

bool CPlaybackViewLink::IsCut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receiver == nullptr;
}

#pragma once
// The playback position the threads post to the score view: the system that
// plays and, for the onset of an element, its address. The event carries the
// address by value; Qt drops the pending events of a receiver that goes
// away, so nothing is left over.
//
// Threads post through a link that the view owns a share of. The view cuts
// the link before it goes; from then on nothing is posted to it, also by a
// thread that is still winding down.
#include "model/selection/ScoreAddress.h"
#include "sound/core/SoundEvents.h"

#include <QEvent>
#include <QMetaObject>

#include <memory>
#include <mutex>
#include <optional>

class QObject;

class CPlaybackPositionEvent : public QEvent {
public:
    CPlaybackPositionEvent(int system, std::optional<ScoreAddress> address)
        : QEvent(PlaybackPositionEventType), m_system(system), m_address(address)
    {
    }

    int GetSystem() const { return m_system; }
    // With an address: select that element; without: bring the system into
    // view.
    bool HasAddress() const { return m_address.has_value(); }
    const std::optional<ScoreAddress>& GetAddress() const { return m_address; }

private:
    int m_system;
    std::optional<ScoreAddress> m_address;
};

class CPlaybackViewLink {
public:
    // Cut by itself when the receiver is destroyed, as a safety net.
    explicit CPlaybackViewLink(QObject* receiver);
    ~CPlaybackViewLink();
    CPlaybackViewLink(const CPlaybackViewLink&) = delete;
    CPlaybackViewLink& operator=(const CPlaybackViewLink&) = delete;

    // Posts the position unless the link is cut. Any thread.
    void Post(int system, std::optional<ScoreAddress> address);
    // After it returns nothing more is posted.
    void Cut();
    bool IsCut() const;

private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
    QMetaObject::Connection m_watch;
};

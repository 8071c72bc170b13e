// The score document's side of playback: the score lock and the repeat boxes
// of its elements.
//
// Changes to a score are made on the interface thread in many places, most
// of them before the undo action that records them exists. Instead of
// locking each of them, the interface thread holds the lock of a played
// score for as long as it is busy: from the moment its event loop wakes up
// until it waits again. A playback thread only tries the lock, so it plays
// its next step as soon as the interface is idle, and a stop reaches it even
// while the interface is busy.
#include "document/Score.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/elements/DurationItem.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace {

Score::RepeatBoxNumberedHook g_repeatBoxNumbered;

}  // namespace

// Holds a score's lock for the interface thread while it is busy: taken
// when the first event after a wait is delivered (and when the event loop
// reports waking up), let go when the event loop is about to wait. Lives on
// the interface thread; goes before the lock it holds.
class CScoreLockHolder : public QObject {
public:
    explicit CScoreLockHolder(std::recursive_mutex& lock) : m_lock(lock)
    {
        // Taken at once: the interface thread is busy right now (it is
        // starting a playback).
        Take();
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
            m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { Take(); });
            m_block =
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Release(); });
        }
    }
    ~CScoreLockHolder() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        QObject::disconnect(m_awake);
        QObject::disconnect(m_block);
        Release();
    }
    CScoreLockHolder(const CScoreLockHolder&) = delete;
    CScoreLockHolder& operator=(const CScoreLockHolder&) = delete;

    bool IsHeld() const { return m_held; }

    // The application's filter sees every event of the interface thread
    // before its receiver does.
    bool eventFilter(QObject*, QEvent*) override
    {
        Take();
        return false;
    }

private:
    void Take()
    {
        if (m_held)
            return;
        m_lock.lock();
        m_held = true;
    }
    void Release()
    {
        if (!m_held)
            return;
        m_held = false;
        m_lock.unlock();
    }

    std::recursive_mutex& m_lock;
    bool m_held = false;
    QMetaObject::Connection m_awake;
    QMetaObject::Connection m_block;
};

bool Score::TryLockScore() { return m_scoreLock.try_lock(); }

void Score::UnlockScore() { m_scoreLock.unlock(); }

void Score::HoldScoreLockWhileBusy()
{
    if (!m_pLockHolder)
        m_pLockHolder = std::make_shared<CScoreLockHolder>(m_scoreLock);
}

bool Score::IsScoreLockHeldByInterface() const
{
    return m_pLockHolder && static_cast<const CScoreLockHolder*>(m_pLockHolder.get())->IsHeld();
}

std::shared_ptr<CPlaybackScore> Score::GetPlaybackShare()
{
    HoldScoreLockWhileBusy();
    return std::shared_ptr<CPlaybackScore>(static_cast<CPlaybackScore*>(this), [](CPlaybackScore*) {});
}

Score::RepeatBoxNumberedHook Score::SetRepeatBoxNumberedHook(RepeatBoxNumberedHook hook)
{
    RepeatBoxNumberedHook previous = std::move(g_repeatBoxNumbered);
    g_repeatBoxNumbered = std::move(hook);
    return previous;
}

bool Score::HasNumberedRepeatBox(const CVoiceItem& element) const
{
    const auto* item = dynamic_cast<const CDurationItem*>(&element);
    const CGraphicObjectList* graphics = item ? item->GetGraphics() : nullptr;
    if (!graphics)
        return false;
    for (const CGraphicObject* object : graphics->GetObjects()) {
        if (!object || object->GetType() != graphicRepeatBox)
            continue;
        if (!g_repeatBoxNumbered || g_repeatBoxNumbered(*object))
            return true;
    }
    return false;
}

#pragma once
// The idle loop: while the event queue is empty the application's OnIdle
// runs with a count of 0, 1, 2, ... one step each time the queue runs
// empty; a zero-timer wakes the loop again while more is wanted. Any event
// other than a paint, an update request, a mouse move to the same point or
// our own wake-up starts the count at 0 again.
#include <QObject>
#include <QPoint>

#include <functional>

class CIdleLoop : public QObject {
public:
    using Step = std::function<bool(int count)>;
    explicit CIdleLoop(Step step, QObject* parent = nullptr);
    ~CIdleLoop() override;

    int Count() const { return m_nCount; }
    // One idle step now (the dispatcher calls it before it blocks).
    void RunStep();
    // The count starts again at 0.
    void Restart() { m_nCount = 0; m_bMore = true; }
    // Whether an event restarts the count.
    bool RestartsCount(QObject* watched, QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    Step m_step;
    int m_nCount = 0;
    bool m_bMore = true;
    bool m_bInStep = false;
    int m_nWakeTimer = 0;
    QPoint m_lastMouse{-1, -1};
};

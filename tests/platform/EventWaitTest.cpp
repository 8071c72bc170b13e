// The wait of a window that must stay up a while (the splash): the time
// passes, the timers and posted events of the wait are handled, and the
// loop sleeps between them instead of asking for events again and again.
#include "platform/ui/EventWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(EventWait, TheWaitSleepsAndHandlesTimersAndPostedEvents)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    int wakeups = 0;
    const QMetaObject::Connection counting =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakeups; });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    bool posted = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);

    QElapsedTimer waited;
    waited.start();
    WaitWithoutInput(500);
    const qint64 elapsed = waited.elapsed();
    QObject::disconnect(counting);

    EXPECT_GE(elapsed, 500);
    EXPECT_TRUE(posted);
    EXPECT_GE(ticks, 3);
    // A few wakeups for the timer and the posted event; a loop that asks for
    // events without waiting wakes up thousands of times in half a second.
    EXPECT_LT(wakeups, 40) << "the wait spins";
}

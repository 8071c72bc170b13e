#include "platform/ui/EventWait.h"

#include <QEventLoop>
#include <QTimer>

void WaitWithoutInput(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // A loop of its own that sleeps until an event or the end: asking for
    // events again and again would keep a core busy all the while.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

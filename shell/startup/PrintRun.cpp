#include "shell/startup/PrintRun.h"

#include "platform/files/ReplacingFile.h"
#include "platform/ui/MessageBox.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

CPrintRunTestHooks& TestHooks()
{
    static CPrintRunTestHooks hooks;
    return hooks;
}

// The hook in place before the run's own, which answers in its stead.
MessageBoxHook& Previous()
{
    static MessageBoxHook previous;
    return previous;
}

void EndAtOnce(int status)
{
    // Nothing half-printed is left behind, and nothing else runs: no
    // settings are written back by a run that failed before it began.
    DiscardLiveTemporaries();
    std::fflush(stderr);
    ::_exit(status);
}

}  // namespace

void SetPrintRunTestHooks(CPrintRunTestHooks hooks)
{
    TestHooks() = std::move(hooks);
}

CPrintRunReporter::CPrintRunReporter() : m_previousEcho(SetMessageBoxEcho(true))
{
    const bool display = TestHooks().canShowBoxes.value_or(CanShowMessageBoxes());
    if (display)
        return;
    m_hooked = true;
    Previous() = SetMessageBoxHook([](const MessageBoxRequest& request) {
        // The echo has already said it on standard error. A hook that was
        // in place answers in the box's stead (tests, their recorders);
        // without one nobody can.
        if (TestHooks().end)
            TestHooks().end(UnansweredStatus);
        else if (!Previous())
            EndAtOnce(UnansweredStatus);
        return Previous() ? Previous()(request) : DefaultMessageBoxButton(request.style);
    });
}

CPrintRunReporter::~CPrintRunReporter()
{
    if (m_hooked)
        SetMessageBoxHook(std::exchange(Previous(), MessageBoxHook()));
    SetMessageBoxEcho(m_previousEcho);
}

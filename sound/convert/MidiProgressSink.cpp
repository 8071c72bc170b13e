#include "sound/convert/MidiProgressSink.h"

#include "shell/frame/ProgressIndicator.h"

#include <algorithm>
#include <utility>

namespace {
CMidiProgressSink::Observer& TheObserver()
{
    static CMidiProgressSink::Observer observer;
    return observer;
}
}  // namespace

CMidiProgressSink::CMidiProgressSink(CProgressIndicator& indicator, int range)
    : m_indicator(indicator), m_nRange(std::max(range, 0)), m_nLimit(m_nRange)
{
    m_indicator.SetRange(m_nRange);
    SetPos(0);
}

void CMidiProgressSink::SetLimit(int limit)
{
    m_nLimit = std::clamp(limit, 0, m_nRange);
}

void CMidiProgressSink::SetPos(int position)
{
    // The indicator ignores negative positions too; the bar stays.
    if (position < 0)
        return;
    m_nPosition = std::clamp(position, 0, m_nLimit);
    m_indicator.SetPos(m_nPosition);
    if (TheObserver())
        TheObserver()(m_nPosition, m_nRange);
}

void CMidiProgressSink::Callback(void* context, int position)
{
    if (context)
        static_cast<CMidiProgressSink*>(context)->SetPos(position);
}

std::function<void(int)> CMidiProgressSink::Bar()
{
    return [this](int position) { SetPos(position); };
}

CMidiProgressSink::Observer CMidiProgressSink::SetObserver(Observer observer)
{
    return std::exchange(TheObserver(), std::move(observer));
}

#include "document/ScoreTicks.h"

#include <chrono>
#include <utility>

namespace {
ScoreTickSource& Source()
{
    static ScoreTickSource source;
    return source;
}
}  // namespace

uint32_t ScoreTickCount()
{
    if (Source())
        return Source()();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ScoreTickSource SetScoreTickSource(ScoreTickSource source)
{
    return std::exchange(Source(), std::move(source));
}

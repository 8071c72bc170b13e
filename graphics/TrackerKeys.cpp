#include "graphics/TrackerKeys.h"

#include <QGuiApplication>

#include <utility>

namespace {

std::function<bool()>& Source()
{
    static std::function<bool()> source;
    return source;
}

}  // namespace

bool IsTrackerAltDown()
{
    if (Source())
        return Source()();
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

void SetTrackerAltSource(std::function<bool()> source)
{
    Source() = std::move(source);
}

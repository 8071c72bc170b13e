#include "platform/ui/UnscriptedModal.h"

#include <utility>

namespace {

UnscriptedModalHook& Hook()
{
    static UnscriptedModalHook hook;
    return hook;
}

}  // namespace

UnscriptedModalHook SetUnscriptedModalHook(UnscriptedModalHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

const UnscriptedModalHook& GetUnscriptedModalHook()
{
    return Hook();
}

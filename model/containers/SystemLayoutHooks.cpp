#include "model/containers/SystemLayoutHooks.h"

#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"

namespace {
SystemLayoutHook g_placement = nullptr;
SystemLayoutHook g_format = nullptr;
SystemJoinsHook g_joins = nullptr;
}  // namespace

void SetSystemPlacementHook(SystemLayoutHook hook)
{
    g_placement = hook;
}

void SetSystemFormatHook(SystemLayoutHook hook)
{
    g_format = hook;
}

void SetSystemJoinsHook(SystemJoinsHook hook)
{
    g_joins = hook;
}

void DrawSystemJoins(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping)
{
    if (g_joins)
        g_joins(system, dc, clip, mapping);
    else
        system.DrawJoins(dc, clip, mapping);
}

void CSystem::PlaceStaves()
{
    OutdateScreenInk();
    if (g_placement)
        g_placement(*this);
    else
        RunPlaceStaves();
}

void CSystem::Format()
{
    OutdateScreenInk();
    if (g_format)
        g_format(*this);
    else
        RunFormat();
    if (m_pOwner)
        m_pOwner->OnSystemFormatted(*this);
}

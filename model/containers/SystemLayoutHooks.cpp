/*
 * Three process-wide function pointers, null until set, let a caller replace a system's placement,
 * format or joins drawing. The first two are only stored and handed back here, so whoever fetches
 * them must test for null, while DrawSystemJoins makes that choice itself.
 */
#include "model/containers/SystemLayoutHooks.h"

#include "model/containers/System.h"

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

// Setting null brings back the system's own DrawJoins.
void SetSystemJoinsHook(SystemJoinsHook hook)
{
    g_joins = hook;
}

SystemLayoutHook TestPlacementReplacement()
{
    return g_placement;
}

SystemLayoutHook TestFormatReplacement()
{
    return g_format;
}

void DrawSystemJoins(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping)
{
    if (g_joins)
        g_joins(system, dc, clip, mapping);
    else
        system.DrawJoins(dc, clip, mapping);
}

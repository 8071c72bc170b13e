/*
 * Supplies staff geometry and the redundant-naturals choice through one replaceable process-wide
 * object, falling back on built-in defaults when none is installed.
 */
#include "model/signs/SignEnvironment.h"

#include "model/elements/ItemEnvironment.h"

CSignStaffGeometry CSignEnvironment::GetStaffGeometry(const CVoice* voice) const
{
    const CItemEnvironment& items = GetItemEnvironment();
    const int s = items.GetStaffSpace(voice);
    const int y = items.GetStaffOrigin(voice).y;
    CSignStaffGeometry g;
    // With y 1000 and s 64 the outer lines lie at 872 and 1128.
    g.topLine = g.barlineTop = y - 2 * s;
    g.bottomLine = g.barlineBottom = g.nextTopLine = y + 2 * s;
    return g;
}

bool CSignEnvironment::GetRedundantKeys(const CVoice*) const
{
    return true;
}

namespace {

CSignEnvironment*& Installed()
{
    static CSignEnvironment* environment = nullptr;
    return environment;
}

}  // namespace

CSignEnvironment& GetSignEnvironment()
{
    static CSignEnvironment defaults;
    CSignEnvironment* installed = Installed();
    return installed ? *installed : defaults;
}

void SetSignEnvironment(CSignEnvironment* environment)
{
    // Only the pointer is kept, so the environment has to stay alive until another or null
    // replaces it.
    Installed() = environment;
}

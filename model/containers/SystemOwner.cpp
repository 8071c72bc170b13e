/*
 * The fallback answers of a system's owner, used wherever a derived class does not override them,
 * and the shared default template system.
 */
#include "model/containers/SystemOwner.h"

#include "model/elements/ItemEnvironment.h"
#include "model/templates/TemplateSystem.h"

#include <algorithm>

CPoint CSystemOwner::GetPagePosition(int) const
{
    return CPoint(0, 0);
}

CRect CSystemOwner::GetPageContentRect(int page) const
{
    const CPoint p = GetPagePosition(page);
    // A4 portrait less 20 mm margins, as a score without page setup.
    return CRect(p.x, p.y, p.x + 17000, p.y + 25700);
}

bool CSystemOwner::IsFirstSystem(const CSystem*) const
{
    return false;
}

int CSystemOwner::GetNoteSpacing(int noteValue) const
{
    // The table starts at note value -1, so -1 reads entry 0 and 7 reads entry 8; values beyond
    // either end take that end's entry.
    return CItemEnvironment::DefaultNoteSpacing[std::clamp(noteValue, -1, 7) + 1];
}

void CSystemOwner::GetBeamSlopes(int slopes[4]) const
{
    // As tangents, 0.49 maps to 0.29, and from 1.48 on every slope becomes 0.55.
    slopes[0] = 49;
    slopes[1] = 29;
    slopes[2] = 148;
    slopes[3] = 55;
}

CTemplateSystem& GetDefaultTemplateSystem()
{
    // Built at the first call and shared by all callers, so a change made through the reference
    // shows in each of them.
    static CTemplateSystem defaults(1);
    return defaults;
}

/*
 * Gives the width a system's music may fill: the page's text width, 17000 for a system without an
 * owner, less its offset.
 */
#include "model/layout/PageWidth.h"

#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"

int GetPageTextWidth(const CSystem& system)
{
    const CSystemOwner* owner = system.GetOwner();
    if (!owner)
        return 21000 - 2000 - 2000;
    return owner->GetPaperWidth() - owner->GetLeftPageMargin() - owner->GetRightPageMargin();
}

int CSystem::GetAvailableWidth() const
{
    return GetPageTextWidth(*this) - m_nXOffset;
}

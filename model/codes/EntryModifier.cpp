#include "model/codes/EntryModifier.h"

#include "model/app/AppState.h"

namespace {

constexpr int kDots[CEntryModifier::ModeCount] = {0, 0, 0, 1, 1, 2, 2};
constexpr int kModeAfterEntry[CEntryModifier::ModeCount] = {0, 0, 0, 1, 0, 2, 0};
constexpr int kShortening[CEntryModifier::ModeCount] = {0, 1, 2, 0, 0, 0, 0};

bool InRange(int mode)
{
    return mode >= 0 && mode < CEntryModifier::ModeCount;
}

}  // namespace

bool CEntryModifier::IsModeAllowed(int mode, int noteValue)
{
    switch (mode) {
    case ShorterTwo:
    case DoubleDottedPair:
    case DoubleDotted:
        return noteValue < 6;
    case ShorterOne:
    case DottedPair:
    case Dotted:
        return noteValue < 7;
    default:
        return true;
    }
}

bool CEntryModifier::SetMode(int mode)
{
    if (!IsModeAllowed(mode, GetAppState().m_nNoteValue))
        return false;
    m_nMode = mode;
    return true;
}

int CEntryModifier::GetDots(int mode)
{
    return InRange(mode) ? kDots[mode] : 0;
}

int CEntryModifier::GetModeAfterEntry(int mode)
{
    return InRange(mode) ? kModeAfterEntry[mode] : 0;
}

int CEntryModifier::GetShortening(int mode)
{
    return InRange(mode) ? kShortening[mode] : 0;
}

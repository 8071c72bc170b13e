#include "model/layout/VoiceShift.h"

#include "model/elements/Chord.h"

#include <algorithm>

namespace {

// Of two chords whose heads meet, whether the second one moves right: the
// lower one moves; at one pitch the one with its stem down, else the later
// voice's.
bool SecondMoves(const CChord& a, const CChord& b)
{
    if (a.GetLowestHeight() != b.GetLowestHeight())
        return b.GetLowestHeight() < a.GetLowestHeight();
    if (a.GetHighestHeight() != b.GetHighestHeight())
        return b.GetHighestHeight() < a.GetHighestHeight();
    if (a.IsStemUp() != b.IsStemUp())
        return !b.IsStemUp();
    return true;
}

}  // namespace

void ShiftVoicesApart(const std::vector<CChord*>& chords)
{
    // Shifts only grow, by a head width at least each time: a few rounds
    // settle any column a staff holds.
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        bool moved = false;
        for (size_t i = 0; i < chords.size(); ++i) {
            for (size_t j = i + 1; j < chords.size(); ++j) {
                CChord& a = *chords[i];
                CChord& b = *chords[j];
                if (!a.HeadsMeet(b, b.GetVoiceShift() - a.GetVoiceShift()))
                    continue;
                CChord& mover = SecondMoves(a, b) ? b : a;
                const CChord& other = &mover == &b ? a : b;
                mover.SetVoiceShift(std::max(other.GetVoiceShift() + other.GetHeadWidth(),
                                             mover.GetVoiceShift() + mover.GetHeadWidth()));
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

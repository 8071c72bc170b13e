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

// Dots stand right of every head of the column, as one column of dots;
// the accidentals of a moved chord stand left of the heads and
// accidentals of the chords it moved past.
void PlaceDotsAndAccidentals(const std::vector<CChord*>& chords)
{
    int headsRight = 0;
    for (const CChord* chord : chords)
        headsRight = std::max(headsRight, chord->GetVoiceShift().heads + chord->GetHeadsRight());
    for (CChord* chord : chords) {
        CChord::VoiceShift shift = chord->GetVoiceShift();
        if (chord->GetDots() > 0 && !chord->AreDotsHidden())
            shift.dots = headsRight - (shift.heads + chord->GetHeadsRight());
        if (shift.heads > 0 && chord->GetAccidentalReach() > 0) {
            // Left of where each chord it moved past begins.
            int room = 0;
            for (const CChord* other : chords) {
                const int otherHeads = other->GetVoiceShift().heads;
                if (otherHeads >= shift.heads)
                    continue;
                int left = other->GetAccidentalReach();
                if (left == 0 && other->HasFlippedHead() && !other->IsStemUp())
                    left = other->GetHeadWidth();
                room = std::max(room, left - otherHeads);
            }
            shift.accidentals = shift.heads + room;
        }
        chord->SetVoiceShift(shift);
    }
}

}  // namespace

void ShiftVoicesApart(const std::vector<CChord*>& chords)
{
    // Shifts only grow, by a head width at least each time: a few rounds
    // settle any column a staff holds.
    constexpr int rounds = 8;
    bool anyMoved = false;
    for (int round = 0; round < rounds; ++round) {
        bool moved = false;
        for (size_t i = 0; i < chords.size(); ++i) {
            for (size_t j = i + 1; j < chords.size(); ++j) {
                CChord& a = *chords[i];
                CChord& b = *chords[j];
                // Heads more than a step apart never meet, wherever they stand.
                if (a.GetLowestHeight() > b.GetHighestHeight() + 1 || b.GetLowestHeight() > a.GetHighestHeight() + 1)
                    continue;
                if (!a.HeadsMeet(b, b.GetVoiceShift().heads - a.GetVoiceShift().heads))
                    continue;
                CChord& mover = SecondMoves(a, b) ? b : a;
                const CChord& other = &mover == &b ? a : b;
                CChord::VoiceShift shift;
                shift.heads = std::max(other.GetVoiceShift().heads + other.GetHeadWidth(),
                                       mover.GetVoiceShift().heads + mover.GetHeadWidth());
                mover.SetVoiceShift(shift);
                moved = true;
            }
        }
        anyMoved = anyMoved || moved;
        if (!moved)
            break;
    }
    if (anyMoved)
        PlaceDotsAndAccidentals(chords);
}

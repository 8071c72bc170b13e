#include "model/layout/VoiceShift.h"

#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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

// The shown accidentals of a chord, as its drawing places them: the heights
// they stand at, and their nearest and farthest place left of the chord's
// heads (layout units; a wide one stands a space further left).
struct AccidentalRun {
    CChord* chord = nullptr;
    std::vector<int> heights;
    int nearest = 0;
    int farthest = 0;
};

bool ReadAccidentals(CChord& chord, AccidentalRun& run)
{
    run.chord = &chord;
    run.heights.clear();
    // A chord a tie ends at draws none.
    if (chord.IsTied(0))
        return false;
    const int s = chord.GetStaffSpace();
    for (int i = 0; i < chord.GetHeadCount(); ++i) {
        const CNoteHead& head = chord.GetHead(i);
        const int shown = head.GetShownAccidental();
        if (shown < -3 || shown > 3)
            continue;
        const bool wide = shown == -3 || shown == -2 || shown == 3;
        const int column = head.GetAccidentalColumn() * s / 32;
        const int far = column + (wide ? s : 0);
        if (run.heights.empty()) {
            run.nearest = column;
            run.farthest = far;
        }
        run.nearest = std::min(run.nearest, column);
        run.farthest = std::max(run.farthest, far);
        run.heights.push_back(chord.GetHeadHeight(i));
    }
    return !run.heights.empty();
}

// Accidentals up to a seventh apart would lie on each other in one column,
// as those of one chord do.
bool AccidentalsMeet(const AccidentalRun& a, const AccidentalRun& b)
{
    for (int ha : a.heights)
        for (int hb : b.heights)
            if (std::abs(ha - hb) <= 6)
                return true;
    return false;
}

// The accidentals of the column's chords never lie on each other: from the
// highest down, a chord's accidentals that would meet those of a chord
// above stand one column left of them, as the lower accidentals of one
// chord do.
void KeepAccidentalsApart(const std::vector<CChord*>& chords)
{
    std::vector<AccidentalRun> runs;
    for (CChord* chord : chords) {
        AccidentalRun run;
        if (ReadAccidentals(*chord, run))
            runs.push_back(std::move(run));
    }
    if (runs.size() < 2)
        return;
    std::stable_sort(runs.begin(), runs.end(), [](const AccidentalRun& a, const AccidentalRun& b) {
        return *std::max_element(a.heights.begin(), a.heights.end()) >
               *std::max_element(b.heights.begin(), b.heights.end());
    });
    for (size_t j = 1; j < runs.size(); ++j) {
        CChord& lower = *runs[j].chord;
        CChord::VoiceShift shift = lower.GetVoiceShift();
        const int step = MulDiv(40, lower.GetStaffSpace(), 32);
        for (size_t i = 0; i < j; ++i) {
            if (!AccidentalsMeet(runs[i], runs[j]))
                continue;
            const CChord::VoiceShift& above = runs[i].chord->GetVoiceShift();
            // Where the upper chord's farthest accidental stands, from the
            // column's x, and this chord's nearest one a column left of it.
            const int upperFar = above.accidentals - above.heads + runs[i].farthest;
            shift.accidentals = std::max(shift.accidentals, shift.heads - runs[j].nearest + upperFar + step);
        }
        lower.SetVoiceShift(shift);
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
    KeepAccidentalsApart(chords);
}

namespace {

// What a chord or rest takes of the staff's height, in 1/256 space upward
// from the middle line: a chord's heads and its stem to where it ends, a
// rest's ink.
struct Band {
    int low = 0;
    int high = 0;
};

Band ChordBand(const CChord& chord)
{
    constexpr int step = 128;
    Band band{chord.GetLowestHeight() * step - step, chord.GetHighestHeight() * step + step};
    // Halves and shorter have stems.
    if (chord.GetNoteValue() > CDurationItem::Whole) {
        if (chord.IsStemUp())
            band.high = std::max(band.high, (chord.GetHighestHeight() + chord.GetStemLength()) * step);
        else
            band.low = std::min(band.low, (chord.GetLowestHeight() - chord.GetStemLength()) * step);
    }
    return band;
}

// The rest's line position as drawn but for the clearance: the voice's
// fixed stem direction moves it a space unless its place is fixed.
int RestPosition(const CRest& rest)
{
    int position = rest.GetVerticalOffset();
    if (!rest.IsPositionFixed()) {
        const int mode = rest.GetOwner() ? rest.GetOwner()->GetStemMode() : 0;
        position += mode > 0 ? 1 : mode < 0 ? -1 : 0;
    }
    return position;
}

// The rest's ink about its line position.
Band RestInk(const CRest& rest)
{
    int top = 0, bottom = 0;
    CRest::GetInkRows(rest.GetNoteValue(), top, bottom);
    if (rest.IsSmall()) {
        top = top * 2 / 3;
        bottom = bottom * 2 / 3;
    }
    return Band{-bottom, -top};
}

Band RestBand(const CRest& rest)
{
    const Band ink = RestInk(rest);
    const int y = (RestPosition(rest) + rest.GetVoiceClearance()) * 256;
    return Band{y + ink.low, y + ink.high};
}

bool IsDrawnRest(const CVoiceItem* item)
{
    if (item->GetType() != CVoiceItem::typeRest)
        return false;
    const auto& rest = *static_cast<const CRest*>(item);
    return !rest.IsMultiBar() && !rest.IsInvisible();
}

}  // namespace

void MoveRestsOffHeads(const std::vector<CVoiceItem*>& column)
{
    constexpr int gap = 64;       // a quarter space between the inks
    constexpr int farthest = 12;  // spaces a rest may move
    for (CVoiceItem* item : column)
        if (item->GetType() == CVoiceItem::typeRest)
            static_cast<CRest*>(item)->SetVoiceClearance(0);
    // Each rest keeps off the chords and off the rests before it as they
    // were placed.
    for (size_t r = 0; r < column.size(); ++r) {
        if (!IsDrawnRest(column[r]))
            continue;
        auto& rest = *static_cast<CRest*>(column[r]);
        if (rest.IsPositionFixed() || rest.GetVerticalOffset() != 0)
            continue;
        std::vector<Band> bands;
        bool before = false, after = false;
        int chords = 0, stemsUp = 0;
        for (size_t c = 0; c < column.size(); ++c) {
            if (c == r)
                continue;
            if (column[c]->IsChord()) {
                const auto& chord = *static_cast<const CChord*>(column[c]);
                bands.push_back(ChordBand(chord));
                ++chords;
                stemsUp += chord.IsStemUp() ? 1 : 0;
            } else if (IsDrawnRest(column[c])) {
                bands.push_back(RestBand(*static_cast<const CRest*>(column[c])));
            } else {
                continue;
            }
            (c < r ? before : after) = true;
        }
        const int position = RestPosition(rest);
        const Band ink = RestInk(rest);
        bool meets = false;
        for (const Band& band : bands)
            meets = meets || (position * 256 + ink.low < band.high + gap && position * 256 + ink.high > band.low - gap);
        if (!meets)
            continue;
        // Up for the upper voice; with stems by the notes, away from the
        // other voices' stems, or else up when the rest's voice comes first.
        const int mode = rest.GetOwner() ? rest.GetOwner()->GetStemMode() : 0;
        bool up = !before || after;
        if (mode != 0)
            up = mode > 0;
        else if (chords > 0 && stemsUp == 0)
            up = true;
        else if (chords > 0 && stemsUp == chords)
            up = false;
        int moved = 0;
        if (up) {
            int high = INT_MIN;
            for (const Band& band : bands)
                high = std::max(high, band.high);
            // The lowest whole position whose ink's bottom clears them all.
            const int need = high + gap - ink.low;
            const int lowest = need >= 0 ? (need + 255) / 256 : -(-need / 256);
            moved = std::min(std::max(0, lowest - position), farthest);
        } else {
            int low = INT_MAX;
            for (const Band& band : bands)
                low = std::min(low, band.low);
            const int need = low - gap - ink.high;
            const int highest = need >= 0 ? need / 256 : -((-need + 255) / 256);
            moved = std::max(std::min(0, highest - position), -farthest);
        }
        rest.SetVoiceClearance(moved);
    }
}

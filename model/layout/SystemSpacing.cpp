// The horizontal spacing of a system: every element of every voice in one
// common order of start time and rank, so that what starts together stands
// in one column.
#include "model/app/AppState.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"
#include "model/elements/VoiceItem.h"
#include "model/layout/VoiceShift.h"
#include "model/templates/TemplateSystem.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct VoiceTrack {
    CVoiceCursor cursor;
    int* staffEdge = nullptr;  // where the previous symbol of any voice of the staff ends
    int rightEdge = 0;  // where the previous symbol ends
    int nextX = 0;      // where the previous element's wanted space ends
    // Where a tie from an earlier chord ends, and the least x that
    // element may take so that the arc between keeps its length.
    const CVoiceItem* tieEnd = nullptr;
    int tieEndX = 0;
    // The next chord of a beam group that an earlier chord's hook points
    // at, and where the hook's ink ends.
    const CVoiceItem* hookEnd = nullptr;
    int hookEndX = 0;
};

// A tie's arc runs from half a space right of its chord, less the rounding
// of its ends, to the next chord (or short of the next element): these
// distances keep every arc at least one and a quarter spaces long.
constexpr int kTieToChord = 10;    // quarter spaces to the next chord
constexpr int kTieToElement = 11;  // to another element, where the arc ends earlier
constexpr int kTieToDownStem = 11; // to a chord with its stem down, which the arc ends short of

// A hook toward a chord with accidentals ends this many eighths of a
// space before their room begins.
constexpr int kHookToAccidentals = 2;

// The beam layout may still turn the stem, so the hook starts from the
// stem further right.
void NoteHookFrom(VoiceTrack& track, const CVoiceItem* element, int x)
{
    track.hookEnd = nullptr;
    const auto* item = element->HasDuration() ? static_cast<const CDurationItem*>(element) : nullptr;
    if (!item)
        return;
    int length = 0;
    track.hookEnd = item->GetRightHookTarget(length);
    const int stem = std::max(item->GetStemXOffsetForBeams(true), item->GetStemXOffsetForBeams(false));
    track.hookEndX = x + stem + length;
}

// The least x of a chord with accidentals that an earlier chord's hook
// points at: its accidentals start past the hook's end.
int PastHook(const VoiceTrack& track, const CVoiceItem* element)
{
    if (element != track.hookEnd || !element->IsChord())
        return INT_MIN;
    const auto* chord = static_cast<const CChord*>(element);
    const int reach = chord->GetAccidentalReach();
    if (reach <= 0)
        return INT_MIN;
    return track.hookEndX + kHookToAccidentals * chord->GetStaffSpace() / 8 + reach;
}

void NoteTieFrom(VoiceTrack& track, const CVoiceItem* element, int x)
{
    const auto* chord = element->IsChord() ? static_cast<const CChord*>(element) : nullptr;
    if (!chord || !chord->IsTied(1))
        return;
    bool reachesChord = false;
    track.tieEnd = chord->GetTieTarget(reachesChord);
    // The beam layout may still turn a beamed chord's stem down.
    int quarters = kTieToElement;
    if (reachesChord) {
        const auto* target = static_cast<const CChord*>(track.tieEnd);
        quarters = target->IsStemUp() && !target->IsBeamGrouped() ? kTieToChord : kTieToDownStem;
    }
    track.tieEndX = x + quarters * chord->GetStaffSpace() / 4;
}

bool IsBarLine(const CVoiceItem* element)
{
    const int type = element->GetType();
    return type == CVoiceItem::typeBarline || type == CVoiceItem::typeBarMarker;
}

// The chords of a column that another voice's heads may meet: the drawn
// ones standing on their own staff, each staff's together (the column
// keeps the tracks' order, staff by staff). Every chord's shift starts at
// 0; the staff's rests then keep off those chords. chords and items are
// scratch room.
void ShiftColumnVoicesApart(const std::vector<VoiceTrack*>& column, std::vector<CChord*>& chords,
                            std::vector<CVoiceItem*>& items)
{
    for (size_t i = 0; i < column.size();) {
        const int* staff = column[i]->staffEdge;
        chords.clear();
        items.clear();
        bool rests = false;
        for (; i < column.size() && column[i]->staffEdge == staff; ++i) {
            CVoiceItem* element = column[i]->cursor.GetElement();
            if (element->GetType() == CVoiceItem::typeRest) {
                rests = true;
                items.push_back(element);
            }
            if (!element->IsChord())
                continue;
            auto* chord = static_cast<CChord*>(element);
            chord->SetVoiceShift(CChord::VoiceShift());
            if (!chord->IsInvisible() && chord->GetStaffShift() == 0) {
                chords.push_back(chord);
                items.push_back(chord);
            }
        }
        if (chords.size() > 1)
            ShiftVoicesApart(chords);
        if (rests)
            MoveRestsOffHeads(items);
    }
}

}  // namespace

void CSystem::SpaceHorizontally(int& firstNoteX, int& naturalWidth, int factor)
{
    const CTemplateSystem& templates = GetTemplateSystem();
    // A damaged template's line distance is held where the sums below stay
    // in range (no paper is a kilometre wide).
    const int line = std::clamp(templates.m_nNormalLine, 0, 1 << 16);

    if (m_nLeftMargin < 128) {
        m_nXOffset = m_nLeftMargin * line;
    } else {
        m_nXOffset = 3 * line;
        if (GetNameMode() == 1)
            m_nXOffset += templates.m_nShortNameWidth;
        else if (GetNameMode() == 2)
            m_nXOffset += templates.m_nFullNameWidth;
    }

    std::vector<VoiceTrack> tracks(static_cast<size_t>(GetVoiceCount()));
    // The voices of a staff share its lines: a voice's note keeps clear of
    // the dots and heads another voice of the staff put before it.
    std::vector<int> staffEdges(m_staves.size(), 0);
    size_t used = 0;
    for (size_t i = 0; i < m_staves.size(); ++i) {
        const CStaff* staff = m_staves[i];
        for (int v = 0; v < staff->GetVoiceCount() && used < tracks.size(); ++v) {
            tracks[used].staffEdge = &staffEdges[i];
            tracks[used++].cursor.Attach(staff->GetVoice(v), 1);
        }
    }
    tracks.resize(used);

    const int firstNoteSpace = MulDiv(line, GetAppState().m_nNoteSpace[0], 32);
    firstNoteX = -1;
    int width = 0;
    int columnX = 0;
    int previousColumnX = -1000;
    std::vector<VoiceTrack*> column;
    column.reserve(tracks.size());
    std::vector<CChord*> staffChords;
    staffChords.reserve(tracks.size());
    std::vector<CVoiceItem*> staffItems;
    staffItems.reserve(tracks.size());

    for (;;) {
        // The column: the earliest start, at equal start the lowest rank.
        int64_t time = INT64_MAX;
        int rank = INT_MAX;
        for (VoiceTrack& track : tracks) {
            if (track.cursor.IsAtEnd())
                continue;
            const CVoiceItem* element = track.cursor.GetElement();
            const int64_t t = element->GetStart().GetTicks();
            const int r = element->GetSortRank();
            if (t < time || (t == time && r < rank)) {
                time = t;
                rank = r;
            }
        }
        if (time == INT64_MAX)
            break;
        column.clear();
        for (VoiceTrack& track : tracks) {
            if (track.cursor.IsAtEnd())
                continue;
            const CVoiceItem* element = track.cursor.GetElement();
            if (element->GetStart().GetTicks() == time && element->GetSortRank() == rank)
                column.push_back(&track);
        }

        ShiftColumnVoicesApart(column, staffChords, staffItems);
        // The clefs that open the system are never compressed.
        const int f = time == 0 && rank == CVoiceItem::rankClef ? 32 : factor;
        for (VoiceTrack* track : column) {
            CVoiceItem* element = track->cursor.GetElement();
            int extent = std::max(track->rightEdge, *track->staffEdge) + element->GetLeftExtent();
            // Accidentals moved left past another voice's.
            if (element->IsChord()) {
                const CChord::VoiceShift& shift = static_cast<const CChord*>(element)->GetVoiceShift();
                if (shift.accidentals > shift.heads)
                    extent += shift.accidentals - shift.heads;
            }
            if (time == 0 && element->HasDuration())
                extent += firstNoteSpace;
            int x = std::max(track->nextX + MulDiv(element->GetLeftSpace(), f, 32), extent);
            if (element == track->tieEnd)
                x = std::max(x, track->tieEndX);
            x = std::max(x, PastHook(*track, element));
            columnX = std::max(columnX, x);
        }
        columnX = std::max(columnX, previousColumnX + 3 * line / 2);
        previousColumnX = columnX;
        if (rank == CVoiceItem::rankNoteOrRest && firstNoteX < 0)
            firstNoteX = columnX;

        for (VoiceTrack* track : column) {
            CVoiceItem* element = track->cursor.GetElement();
            element->SetX(columnX);
            // A chord moved off another voice's heads takes its room from
            // where it stands, and from its dots where they moved.
            CChord::VoiceShift shift;
            if (element->IsChord())
                shift = static_cast<CChord*>(element)->GetVoiceShift();
            const int x = columnX + shift.heads;
            track->rightEdge = x + element->GetRightExtent() + shift.dots;
            *track->staffEdge = std::max(*track->staffEdge, track->rightEdge);
            track->nextX = x + MulDiv(element->GetRightSpace(), f, 32);
            width = std::max(width, IsBarLine(element) ? columnX : track->nextX);
            track->cursor.Next();
            NoteTieFrom(*track, element, x);
            NoteHookFrom(*track, element, x);
        }
    }
    m_nLineWidth = width;
    naturalWidth = width;
}

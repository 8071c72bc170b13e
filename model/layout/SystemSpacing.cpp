// The horizontal spacing of a system: every element of every voice in one
// common order of start time and rank, so that what starts together stands
// in one column.
#include "model/app/AppState.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/VoiceItem.h"
#include "model/templates/TemplateSystem.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct VoiceTrack {
    CVoiceCursor cursor;
    int rightEdge = 0;  // where the previous symbol ends
    int nextX = 0;      // where the previous element's wanted space ends
};

bool IsBarLine(const CVoiceItem* element)
{
    const int type = element->GetType();
    return type == CVoiceItem::typeBarline || type == CVoiceItem::typeBarMarker;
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
    size_t used = 0;
    for (const CStaff* staff : m_staves)
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            tracks[used++].cursor.Attach(staff->GetVoice(v), 1);
    tracks.resize(used);

    const int firstNoteSpace = MulDiv(line, GetAppState().m_nNoteSpace[0], 32);
    firstNoteX = -1;
    int width = 0;
    int columnX = 0;
    int previousColumnX = -1000;
    std::vector<VoiceTrack*> column;
    column.reserve(tracks.size());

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

        // The clefs that open the system are never compressed.
        const int f = time == 0 && rank == CVoiceItem::rankClef ? 32 : factor;
        for (VoiceTrack* track : column) {
            CVoiceItem* element = track->cursor.GetElement();
            int extent = track->rightEdge + element->GetLeftExtent();
            if (time == 0 && element->HasDuration())
                extent += firstNoteSpace;
            const int x = std::max(track->nextX + MulDiv(element->GetLeftSpace(), f, 32), extent);
            columnX = std::max(columnX, x);
        }
        columnX = std::max(columnX, previousColumnX + 3 * line / 2);
        previousColumnX = columnX;
        if (rank == CVoiceItem::rankNoteOrRest && firstNoteX < 0)
            firstNoteX = columnX;

        for (VoiceTrack* track : column) {
            CVoiceItem* element = track->cursor.GetElement();
            element->SetX(columnX);
            track->rightEdge = columnX + element->GetRightExtent();
            track->nextX = columnX + MulDiv(element->GetRightSpace(), f, 32);
            width = std::max(width, IsBarLine(element) ? columnX : track->nextX);
            track->cursor.Next();
        }
    }
    m_nLineWidth = width;
    naturalWidth = width;
}

// The lyric lines of a system: each voice's lyrics stand on their baseline,
// or lower where the ink of the staff's notes (low notes with their ledger
// lines, stems and beams, another voice's stems and rests) reaches down to
// them, one line for the whole system, so that no syllable prints over a
// note.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/LyricMeasure.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"

#include <algorithm>
#include <climits>

bool CVoice::GetLyricsBand(int& top, int& bottom) const
{
    if (!m_pOwner)
        return false;
    const int s = m_pOwner->GetSpace();
    const CFontRecord& font = GetChordEnvironment().GetLyricsFont(this);
    int ascent = 0, height = 0;
    GetLyricFontMetrics(font, ascent, height);
    // The letters' top, where the notes above must end; the lines' bottom
    // with their descenders.
    bool any = false;
    CLyricSyllable syllable;
    for (const CVoiceItem* element : m_elements) {
        if (!element->IsChord())
            continue;
        const auto& chord = *static_cast<const CChord*>(element);
        for (int v = 0; v < CChord::MaxVerses; ++v) {
            if (!chord.GetSyllable(v, syllable))
                continue;
            const int baseline = LyricBaselineY(this, 0, s, v);
            const int rise = MeasureLyricInkRise(font, syllable.m_strSyllable);
            top = any ? std::min(top, baseline - rise) : baseline - rise;
            bottom = any ? std::max(bottom, baseline - ascent + height) : baseline - ascent + height;
            any = true;
        }
    }
    return any;
}

namespace {

// The lowest ink of the staff's notes and rests below its middle line
// (layout units, down positive); INT_MIN without any. A chord drawn on
// another staff counts there.
int LowestNoteInk(const CStaff& staff)
{
    int lowest = INT_MIN;
    for (int v = 0; v < staff.GetVoiceCount(); ++v)
        for (const CVoiceItem* element : staff.GetVoice(v)->GetElements()) {
            int above = 0, below = INT_MIN;
            if (element->IsChord()) {
                const auto* chord = static_cast<const CChord*>(element);
                if (!chord->IsInvisible() && chord->GetStaffShift() == 0)
                    chord->GetInkReach(above, below);
            } else if (element->GetType() == CVoiceItem::typeRest) {
                const auto* rest = static_cast<const CRest*>(element);
                if (!rest->IsInvisible())
                    rest->GetInkReach(above, below);
            }
            lowest = std::max(lowest, below);
        }
    return lowest;
}

}  // namespace

void CSystem::PlaceLyricLines()
{
    for (CStaff* staff : m_staves) {
        // What a line under the staff keeps from the notes above it.
        const int clearance = staff->GetSpace() / 4;
        int lowest = INT_MIN;
        bool measured = false;
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            CVoice& voice = *staff->GetVoice(v);
            voice.SetLyricDrop(0);
            int top = 0, bottom = 0;
            // Lyrics over the staff, or on it, keep their place.
            if (!voice.GetLyricsBand(top, bottom) || voice.GetLyricBaseline() <= 0)
                continue;
            if (!measured) {
                lowest = LowestNoteInk(*staff);
                measured = true;
            }
            if (lowest != INT_MIN && lowest + clearance > top)
                voice.SetLyricDrop(lowest + clearance - top);
        }
    }
}

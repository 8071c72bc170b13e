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
#include <string>
#include <vector>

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
            const int rise = MeasureLyricInk(font, syllable.m_strSyllable).rise;
            top = any ? std::min(top, baseline - rise) : baseline - rise;
            bottom = any ? std::max(bottom, baseline - ascent + height) : baseline - ascent + height;
            any = true;
        }
    }
    return any;
}

std::vector<CStaff::InkBox> CStaff::GetLyricsInk() const
{
    std::vector<InkBox> boxes;
    const int s = GetSpace();
    CLyricSyllable syllable;
    for (const CVoice* voice : m_voices) {
        const CFontRecord& font = GetChordEnvironment().GetLyricsFont(voice);
        // The voice's chords in turn: a hyphen or an extender leads to the
        // next one.
        std::vector<const CChord*> chords;
        for (const CVoiceItem* element : voice->GetElements())
            if (element->IsChord())
                chords.push_back(static_cast<const CChord*>(element));
        for (size_t c = 0; c < chords.size(); ++c) {
            const CChord& chord = *chords[c];
            const CChord* next = c + 1 < chords.size() ? chords[c + 1] : nullptr;
            const int x = chord.GetX(true);
            for (int v = 0; v < CChord::MaxVerses; ++v) {
                if (!chord.GetSyllable(v, syllable))
                    continue;
                // As the drawing puts them: the text under the head's
                // middle or from its left, the label four spaces left of
                // the head, a hyphen after the voice's last chord with the
                // text.
                const std::string text =
                    syllable.m_bHyphen && !next ? syllable.m_strSyllable + " -" : syllable.m_strSyllable;
                const int width = MeasureLyricText(font, text).cx;
                const int textLeft = syllable.m_bAlignLeft ? x : x + chord.GetHeadWidth() / 2 - width / 2;
                InkBox box;
                box.left = syllable.m_strLabel.empty() ? textLeft : std::min(textLeft, x - 8 * ((s + 1) / 2));
                box.right = textLeft + width;
                if (next && (syllable.m_bHyphen || syllable.m_bExtender))
                    box.right = std::max(box.right, next->GetX(true) + next->GetHeadWidth());
                const int baseline = LyricBaselineY(voice, 0, s, v);
                const LyricInk ink = MeasureLyricInk(font, text);
                box.top = baseline - ink.rise;
                box.bottom = baseline + ink.drop;
                boxes.push_back(box);
            }
        }
    }
    return boxes;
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

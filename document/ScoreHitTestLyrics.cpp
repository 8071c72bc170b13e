// Lyrics: which syllable and character a click hits, and how the lyrics
// caret moves through a voice's syllables.
#include "document/Score.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"

#include <algorithm>

namespace {

bool IsChordAt(const CVoice& voice, int n)
{
    const CVoiceItem* element = voice.GetAt(n);
    return element && element->IsChord();
}

int SyllableLength(const CVoiceItem* element, int verse)
{
    if (!element || !element->IsChord())
        return 0;
    CLyricSyllable syllable;
    static_cast<const CChord*>(element)->GetSyllable(verse, syllable);
    return int(syllable.m_strSyllable.size());
}

}  // namespace

bool Score::HitTestLyrics(const CViewMapping& mapping, CPoint point, ScoreAddress& address, int& verse,
                          int& character) const
{
    ScoreAddress under;
    CChord* chord = nullptr;
    int line = 0;
    // Only a click near a chord can be meant for a syllable.
    if (!ChordFromPoint(mapping, point, under, chord, line))
        return false;

    // The staff under the point, then the one below (the syllables hang
    // below their notes), then the one above.
    ScoreAddress below = under;
    MoveCursor(below, 1, 1);
    ScoreAddress above = under;
    MoveCursor(above, -1, 1);
    const ScoreAddress staves[3] = {under, below, above};
    for (int t = 0; t < 3; ++t) {
        const ScoreAddress& at = staves[t];
        if (t > 0 && at.system == under.system && at.staff == under.staff)
            continue;  // no staff below or above
        const CSystem* system = GetSystem(at.system);
        const CStaff* staff = system ? system->GetStaff(at.staff) : nullptr;
        if (!staff)
            continue;
        const int x = point.x - system->GetOrigin().x;
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            const CVoice& voice = *staff->GetVoice(v);
            if (voice.IsEmpty())
                continue;
            const int k = voice.FindNearestIndexAtX(x);
            for (const int e : {k, k - 1, k + 1}) {
                if (!IsChordAt(voice, e))
                    continue;
                const CChord& candidate = *static_cast<const CChord*>(voice.GetAt(e));
                const int verses = candidate.GetVerseCount();
                for (int w = 0; w < verses; ++w) {
                    const int length = SyllableLength(&candidate, w);
                    if (length == 0)
                        continue;
                    // The carets of one verse share their height and run
                    // left to right, so the first and last bound every
                    // character's box: most syllables are passed over
                    // without measuring each character.
                    CRect whole;
                    whole.UnionRect(candidate.GetLyricCaretRect(mapping, w, 0),
                                    candidate.GetLyricCaretRect(mapping, w, length));
                    mapping.DeviceToDocRect(whole);
                    whole.NormalizeRect();
                    if (!whole.PtInRect(point))
                        continue;
                    for (int c = 0; c < length; ++c) {
                        CRect box;
                        box.UnionRect(candidate.GetLyricCaretRect(mapping, w, c),
                                      candidate.GetLyricCaretRect(mapping, w, c + 1));
                        mapping.DeviceToDocRect(box);
                        box.NormalizeRect();
                        if (box.PtInRect(point)) {
                            address.Set(at.system, at.staff, v, e);
                            verse = w;
                            character = c;
                            return true;
                        }
                    }
                }
            }
        }
    }
    return false;
}

void Score::MoveInLyrics(ScoreAddress& address, int& position, int verse, int direction, int mode) const
{
    const CVoice* voice = GetVoice(address);
    if (!voice || voice->IsEmpty())
        return;
    const ScoreAddress savedAddress = address;
    const int savedPosition = position;
    const int count = voice->GetCount();
    const int last = count - 1;
    int e = std::clamp(address.element, 0, count);
    int p = position;
    int moved = 0;  // +1 forward, -1 backward

    if (mode == 2) {
        if (direction == -1) {
            e = 0;
            p = 0;
            moved = 1;
        } else {
            e = last;
            p = LyricEndPosition;
            moved = -1;
        }
    } else if (mode == 0 && IsChordAt(*voice, e)) {
        const int length = SyllableLength(voice->GetAt(e), verse);
        p = std::clamp(p, 0, length) + direction;
        if (p > length) {
            if (e < last) {
                ++e;
                p = 0;
                moved = 1;
            } else {
                // The caret stays behind the last syllable.
                p = length;
            }
        } else if (p < 0) {
            if (e > 0) {
                --e;
                p = LyricEndPosition;
                moved = -1;
            } else {
                p = 0;
            }
        }
    } else if (direction == -1) {
        if (e <= 0) {
            e = 0;
            p = 0;
        } else {
            --e;
            p = LyricEndPosition;
            moved = -1;
        }
    } else {
        if (e < last) {
            ++e;
            p = 0;
            moved = 1;
        } else {
            p = LyricEndPosition;
        }
    }

    if (moved > 0) {
        while (e < count && !IsChordAt(*voice, e))
            ++e;
    } else if (moved < 0) {
        while (e > 0 && !IsChordAt(*voice, e))
            --e;
    }
    if (moved != 0 && !IsChordAt(*voice, e)) {
        address = savedAddress;
        position = savedPosition;
        return;
    }
    address.element = e;
    position = p;
}

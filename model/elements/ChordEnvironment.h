#pragma once
// What a chord reads of its surroundings beyond CItemEnvironment: the lyric
// settings and font of its voice, the score's lyric spacing option, the
// breve form of the template system, and the staff a cross-staff chord moves
// to. The container code installs an implementation that answers from the
// real voice, staff and system (best the same object as its
// CItemEnvironment); without one the answers describe a lone staff with the
// default voice settings and no neighbouring staves.
//
// Process-wide, user-interface thread only, like the item environment.
#include "model/codes/ClefCode.h"

class CFontRecord;
class CVoice;

// The staff a cross-staff chord moves to.
struct CCrossStaffTarget {
    // The first voice of the target staff (it may hold no elements); its
    // elements are read through the item environment.
    const CVoice* voice = nullptr;
    // Target staff y minus the chord's own staff y, layout units.
    int yDifference = 0;
    // The target stave template's clef: the context before any element.
    CClefCode templateClef;
};

class CChordEnvironment {
public:
    virtual ~CChordEnvironment() = default;

    // Whether the voice stands in a staff; only then does the layout give
    // the chord its spacing extents.
    virtual bool IsInStaff(const CVoice* voice) const;
    // The score's option "Move notes to allow for lyrics".
    virtual bool MoveNotesForLyrics(const CVoice* voice) const;
    // The voice's lyrics font, lyric baseline and verse distance (half staff
    // spaces).
    virtual const CFontRecord& GetLyricsFont(const CVoice* voice) const;
    virtual int GetLyricBaseline(const CVoice* voice) const;
    virtual int GetVerseDistance(const CVoice* voice) const;
    // How far the system's layout moved the voice's lyric lines down, below
    // its staff's notes (layout units).
    virtual int GetLyricDrop(const CVoice* voice) const;
    // Whether breves take the traditional glyph (the template system's
    // modern form switched off).
    virtual bool UseTraditionalBreve(const CVoice* voice) const;
    // The staff shift staves away from the voice's staff in its system:
    // false when there is none, or when one of the two staves is small and
    // the other not.
    virtual bool GetCrossStaffTarget(const CVoice* voice, int shift, CCrossStaffTarget& target) const;
};

CChordEnvironment& GetChordEnvironment();
// The document y of the baseline of the voice's verse, on a staff whose
// middle line is at originY, s its line distance.
int LyricBaselineY(const CVoice* voice, int originY, int s, int verse);
// Installs an environment (not owned); null restores the defaults.
void SetChordEnvironment(CChordEnvironment* environment);

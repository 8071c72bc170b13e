#pragma once
// The element environment that answers from the real containers: an
// element's voice, its staff, the staff's system and the score behind it.
// Elements that are in no voice (or whose voice is in no staff) get the
// defaults of a lone staff. The program installs it once at start-up
// (InstallContainerEnvironment); tests that use doubles install their own.
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/signs/SignEnvironment.h"

class CFont;

class CContainerEnvironment : public CItemEnvironment, public CSignEnvironment, public CChordEnvironment {
public:
    int GetStaffSpace(const CVoice* voice) const override;
    CPoint GetStaffOrigin(const CVoice* voice) const override;
    int GetVoiceIndex(const CVoice* voice) const override;
    int GetStemMode(const CVoice* voice) const override;
    const CStaffLineSet& GetLineSet(const CVoice* voice) const override;
    int GetNoteSpacing(const CVoice* voice, int noteValue) const override;
    bool MoveNotesForGraphics(const CVoice* voice) const override;
    int GetItemCount(const CVoice* voice) const override;
    CVoiceItem* GetItemAt(const CVoice* voice, int index) const override;
    const CFont* GetSmallMusicFont() const override;
    int GetLyricsBottomAbove(const CVoice* voice, int left, int right) const override;

    CSignStaffGeometry GetStaffGeometry(const CVoice* voice) const override;
    bool GetRedundantKeys(const CVoice* voice) const override;

    bool IsInStaff(const CVoice* voice) const override;
    bool MoveNotesForLyrics(const CVoice* voice) const override;
    const CFontRecord& GetLyricsFont(const CVoice* voice) const override;
    int GetLyricBaseline(const CVoice* voice) const override;
    int GetVerseDistance(const CVoice* voice) const override;
    int GetLyricDrop(const CVoice* voice) const override;
    bool UseTraditionalBreve(const CVoice* voice) const override;
    bool GetCrossStaffTarget(const CVoice* voice, int shift, CCrossStaffTarget& target) const override;
};

// Installs the one container environment for the elements, the chords and
// the signs.
void InstallContainerEnvironment();

// The small music font of the staff pass in progress (null outside one).
void SetStaffPassSmallFont(const CFont* font);

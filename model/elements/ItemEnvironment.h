#pragma once
// What an element reads of its surroundings: the staff it stands on, its
// voice's settings and neighbours, and the score's note spacing. The voice,
// staff and document code installs an implementation that answers from the
// real containers; without one, the defaults below describe a lone five-line
// staff of the standard line distance at the document origin, with the
// default note-spacing table, so elements can be measured and drawn on their
// own (and tests install doubles).
//
// Process-wide, user-interface thread only, like the drawing passes.
#include "platform/Geometry.h"

class CFont;
class CStaffLineSet;
class CVoice;
class CVoiceItem;

class CItemEnvironment {
public:
    // The standard line distance of normal staves, in layout units.
    static constexpr int DefaultStaffSpace = 200;
    // The default note-spacing table, by note value -1 (breve) ... 7.
    static constexpr int DefaultNoteSpacing[9] = {2559, 1919, 1439, 1079, 809, 607, 455, 341, 256};

    virtual ~CItemEnvironment() = default;

    // Line distance of the voice's staff (layout units).
    virtual int GetStaffSpace(const CVoice* voice) const;
    // Document point of the staff's reference (middle) line; its x is the
    // system origin's x.
    virtual CPoint GetStaffOrigin(const CVoice* voice) const;
    // Index of the voice in its staff (0 when not found).
    virtual int GetVoiceIndex(const CVoice* voice) const;
    // The voice's stem direction mode: 0 automatic, +1 up, -1 down.
    virtual int GetStemMode(const CVoice* voice) const;
    // The line set of the staff's stave template.
    virtual const CStaffLineSet& GetLineSet(const CVoice* voice) const;
    // The score's note-spacing entry for a note value -1 ... 7 (values
    // outside are clamped), in 1/256 staff space.
    virtual int GetNoteSpacing(const CVoice* voice, int noteValue) const;
    // The score's option "Move notes to allow for graphics".
    virtual bool MoveNotesForGraphics(const CVoice* voice) const;
    // The voice's elements, for beam groups and neighbours (none without a
    // voice).
    virtual int GetItemCount(const CVoice* voice) const;
    virtual CVoiceItem* GetItemAt(const CVoice* voice, int index) const;
    // The small (cue size) music font of the staff pass in progress; null
    // keeps the font selected in the device context.
    virtual const CFont* GetSmallMusicFont() const;
    // How far down (document y) the lyrics of the staff above the voice's
    // reach between the two document x; INT_MIN when none are there.
    virtual int GetLyricsBottomAbove(const CVoice* voice, int left, int right) const;
};

// The environment in force.
CItemEnvironment& GetItemEnvironment();
// Installs an environment (not owned); null restores the defaults.
void SetItemEnvironment(CItemEnvironment* environment);

#pragma once
// The surroundings of the chords under test: the element environment double
// of the element tests plus the chord's own questions (lyric settings, the
// staff a cross-staff chord moves to), and a fixture that installs both.
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/fonts/FontRecord.h"
#include "tests/model/ElementTestSupport.h"

#include <memory>
#include <vector>

namespace chordtest {

// The voice of the staff below, for cross-staff chords (only its address
// is used).
inline const CVoice* TargetVoice()
{
    static const char tag = 0;
    return reinterpret_cast<const CVoice*>(&tag);
}

class ChordEnvironmentDouble : public elementtest::EnvironmentDouble, public CChordEnvironment {
public:
    bool inStaff = true;
    bool moveForLyrics = true;
    CFontRecord lyricsFont;
    int lyricBaseline = 10;
    int verseDistance = 3;
    bool traditionalBreve = false;
    // The staff one below (shift +1), when set.
    bool hasStaffBelow = false;
    int staffBelowDistance = 1600;
    CClefCode staffBelowClef = CClefCode(CClefCode::fClef, 1, 1);
    std::vector<CVoiceItem*> targetItems;

    ChordEnvironmentDouble()
    {
        lyricsFont.SetFaceName("Liberation Serif");
        lyricsFont.SetSize(10000);
    }

    int GetItemCount(const CVoice* voice) const override
    {
        return voice == TargetVoice() ? int(targetItems.size()) : EnvironmentDouble::GetItemCount(voice);
    }
    CVoiceItem* GetItemAt(const CVoice* voice, int index) const override
    {
        if (voice != TargetVoice())
            return EnvironmentDouble::GetItemAt(voice, index);
        return index >= 0 && index < int(targetItems.size()) ? targetItems[size_t(index)] : nullptr;
    }

    bool IsInStaff(const CVoice*) const override { return inStaff; }
    bool MoveNotesForLyrics(const CVoice*) const override { return moveForLyrics; }
    const CFontRecord& GetLyricsFont(const CVoice*) const override { return lyricsFont; }
    int GetLyricBaseline(const CVoice*) const override { return lyricBaseline; }
    int GetVerseDistance(const CVoice*) const override { return verseDistance; }
    bool UseTraditionalBreve(const CVoice*) const override { return traditionalBreve; }
    bool GetCrossStaffTarget(const CVoice*, int shift, CCrossStaffTarget& target) const override
    {
        if (shift != 1 || !hasStaffBelow)
            return false;
        target.voice = TargetVoice();
        target.yDifference = staffBelowDistance;
        target.templateClef = staffBelowClef;
        return true;
    }
};

class ChordEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetItemEnvironment(&m_env);
        SetChordEnvironment(&m_env);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }
    void TearDown() override
    {
        SetItemEnvironment(nullptr);
        SetChordEnvironment(nullptr);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }

    // A chord of the heads' steps (treble clef, C major: step 0 is the C in
    // the third space, height 1), laid out.
    static std::unique_ptr<CChord> Chord(std::initializer_list<int> steps, int noteValue = CDurationItem::Quarter)
    {
        auto chord = std::make_unique<CChord>(noteValue, 0, *steps.begin());
        for (auto it = steps.begin() + 1; it != steps.end(); ++it)
            chord->ToggleHead(*it);
        return chord;
    }

    ChordEnvironmentDouble m_env;
};

}  // namespace chordtest

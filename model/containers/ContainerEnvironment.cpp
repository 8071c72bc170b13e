/*
 * Answers the layout questions of elements, signs and chords by climbing from the voice to its
 * staff, then to the system and the system's owner. When a link on that path is missing, the query
 * falls back to the base environment class or to a neutral value such as 0, null or false. The
 * environment object holds no data of its own; the one piece of shared state is the small music
 * font, kept in a file-level pointer. InstallContainerEnvironment must run before elements get
 * their answers from here.
 */
#include "model/containers/ContainerEnvironment.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/fonts/FontRecord.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Borrowed, not owned: the font must outlive the time it is set here.
const CFont* g_pSmallMusicFont = nullptr;

const CStaff* StaffOf(const CVoice* voice)
{
    // A null voice gives a null staff, so callers cover "no voice" and "no staff" with a single
    // test.
    return voice ? voice->GetOwner() : nullptr;
}

}  // namespace

// Returns the lowest lyric edge, in document coordinates with y growing downwards, of the staff
// directly above within left..right. INT_MIN means there are no lyrics there, so a caller can feed
// the result to std::max without a special case.
int CContainerEnvironment::GetLyricsBottomAbove(const CVoice* voice, int left, int right) const
{
    const CStaff* staff = StaffOf(voice);
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    const int index = system ? system->IndexOfStaff(staff) : -1;
    // Index 0 (the top staff) and -1 (not found) both mean that nothing lies above.
    const CStaff* above = index > 0 ? system->GetStaff(index - 1) : nullptr;
    if (!above)
        return INT_MIN;
    const CPoint origin = above->GetOrigin();
    const int s = above->GetSpace();
    int bottom = INT_MIN;
    for (int v = 0; v < above->GetVoiceCount(); ++v) {
        // Each voice may have its own lyrics font, so the descent is worked out per voice. The
        // size is in thousandths of a point: 12000 gives 30480000 / 72 = 423333, then 423, then a
        // descent of 105 units. The 64-bit product keeps large sizes from overflowing.
        const CVoice* lyrics = above->GetVoice(v);
        // A text point is 2540/72 document units; the descenders reach a
        // quarter of the size below the baseline.
        const int descent = int(int64_t(GetLyricsFont(lyrics).GetSize()) * 2540 / 72 / 1000 / 4);
        for (const CVoiceItem* item : lyrics->GetElements()) {
            const auto* chord = dynamic_cast<const CChord*>(item);
            const int verses = chord ? chord->GetVerseCount() : 0;
            if (verses == 0)
                continue;
            // A syllable is centred on its head: a few spaces either way.
            const int x = origin.x + chord->GetX(true);
            // With s = 100 and x = 1000 the syllable is taken to cover 600 to 1400; a range that
            // merely touches either end still counts.
            if (x + 4 * s < left || x - 4 * s > right)
                continue;
            // Verses count from 0, so verses - 1 is the chord's last verse.
            const int baseline = LyricBaselineY(lyrics, origin.y, s, verses - 1);
            bottom = std::max(bottom, baseline + descent);
        }
    }
    return bottom;
}

int CContainerEnvironment::GetStaffSpace(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    return staff ? staff->GetSpace() : CItemEnvironment::GetStaffSpace(voice);
}

CPoint CContainerEnvironment::GetStaffOrigin(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    return staff ? staff->GetOrigin() : CItemEnvironment::GetStaffOrigin(voice);
}

int CContainerEnvironment::GetVoiceIndex(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    const int index = staff ? staff->IndexOfVoice(voice) : -1;
    // A voice that its staff does not list counts as the first one, so callers never see -1.
    return index >= 0 ? index : 0;
}

int CContainerEnvironment::GetStemMode(const CVoice* voice) const
{
    return voice ? voice->GetStemMode() : 0;
}

const CStaffLineSet& CContainerEnvironment::GetLineSet(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    return staff ? staff->GetTemplate().GetLines() : CItemEnvironment::GetLineSet(voice);
}

int CContainerEnvironment::GetNoteSpacing(const CVoice* voice, int noteValue) const
{
    const CStaff* staff = StaffOf(voice);
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    // The spacing belongs to the system's owner; a system without one gets the same default as a
    // voice without a staff.
    if (system && system->GetOwner())
        return system->GetOwner()->GetNoteSpacing(noteValue);
    return CItemEnvironment::GetNoteSpacing(voice, noteValue);
}

bool CContainerEnvironment::MoveNotesForGraphics(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    if (system && system->GetOwner())
        return system->GetOwner()->MoveNotesForGraphics();
    return CItemEnvironment::MoveNotesForGraphics(voice);
}

int CContainerEnvironment::GetItemCount(const CVoice* voice) const
{
    return voice ? voice->GetCount() : 0;
}

CVoiceItem* CContainerEnvironment::GetItemAt(const CVoice* voice, int index) const
{
    return voice ? voice->GetAt(index) : nullptr;
}

const CFont* CContainerEnvironment::GetSmallMusicFont() const
{
    return g_pSmallMusicFont;
}

CSignStaffGeometry CContainerEnvironment::GetStaffGeometry(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    if (!staff)
        return CSignEnvironment::GetStaffGeometry(voice);
    // The metrics are offsets from the system origin, not from the staff, so the staff's own
    // offset is taken out again. A staff at 5800 with offset 800 gives y = 5000, and a topLine of
    // 800 then lands on 5800.
    const int y = staff->GetOrigin().y - staff->GetY();  // the system origin
    const CStaff::Metrics m = staff->GetMetrics();
    CSignStaffGeometry g;
    g.barlineTop = y + m.barlineTop;
    g.barlineBottom = y + m.barlineBottom;
    g.topLine = y + m.topLine;
    g.bottomLine = y + m.bottomLine;
    g.nextTopLine = y + m.nextTopLine;
    return g;
}

bool CContainerEnvironment::GetRedundantKeys(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    return staff ? staff->GetTemplateSystem().m_bRedundantKeys : CSignEnvironment::GetRedundantKeys(voice);
}

bool CContainerEnvironment::IsInStaff(const CVoice* voice) const
{
    return StaffOf(voice) != nullptr;
}

bool CContainerEnvironment::MoveNotesForLyrics(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    if (system && system->GetOwner())
        return system->GetOwner()->MoveNotesForLyrics();
    return CChordEnvironment::MoveNotesForLyrics(voice);
}

const CFontRecord& CContainerEnvironment::GetLyricsFont(const CVoice* voice) const
{
    // The result refers to the voice's own font record, not to a copy, so it is valid only as long
    // as that record.
    const CFontRecord* record = voice ? voice->GetLyricsFont().GetRecord() : nullptr;
    return record ? *record : CChordEnvironment::GetLyricsFont(voice);
}

int CContainerEnvironment::GetLyricBaseline(const CVoice* voice) const
{
    return voice ? voice->GetLyricBaseline() : CChordEnvironment::GetLyricBaseline(voice);
}

int CContainerEnvironment::GetVerseDistance(const CVoice* voice) const
{
    return voice ? voice->GetVerseDistance() : CChordEnvironment::GetVerseDistance(voice);
}

int CContainerEnvironment::GetLyricDrop(const CVoice* voice) const
{
    return voice ? voice->GetLyricDrop() : CChordEnvironment::GetLyricDrop(voice);
}

bool CContainerEnvironment::UseTraditionalBreve(const CVoice* voice) const
{
    const CStaff* staff = StaffOf(voice);
    // The template system stores the opposite choice, hence the negation.
    return staff ? !staff->GetTemplateSystem().m_bModernDouble : CChordEnvironment::UseTraditionalBreve(voice);
}

// Finds the staff that lies shift places further down the system (negative is up) for notes drawn
// across staves. Both staves must agree on m_bSmall. The target may be filled in even when the
// result is false, so use it only after true.
bool CContainerEnvironment::GetCrossStaffTarget(const CVoice* voice, int shift, CCrossStaffTarget& target) const
{
    const CStaff* staff = StaffOf(voice);
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    if (!system || shift == 0)
        return false;
    const int index = system->IndexOfStaff(staff);
    // Without the index test, a staff missing from its system (-1) with shift 1 would wrongly
    // resolve to staff 0.
    const CStaff* other = index >= 0 ? system->GetStaff(index + shift) : nullptr;
    if (!other || other->GetTemplate().m_bSmall != staff->GetTemplate().m_bSmall)
        return false;
    target.voice = other->GetVoice(0);
    // Positive when the other staff is lower: offsets 1200 and 800 give 400.
    target.yDifference = other->GetY() - staff->GetY();
    target.templateClef = other->GetTemplateClef();
    return target.voice != nullptr;
}

void InstallContainerEnvironment()
{
    // Static because the setters are handed its address, which must stay valid after this function
    // returns. Each call registers the same object.
    static CContainerEnvironment environment;
    SetItemEnvironment(&environment);
    SetSignEnvironment(&environment);
    SetChordEnvironment(&environment);
}

void SetStaffPassSmallFont(const CFont* font)
{
    g_pSmallMusicFont = font;
}

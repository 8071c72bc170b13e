// The beam layout of a voice: every beam group the bar and beam pass
// formed gets its stem direction and stem ends once the x positions are
// final.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/layout/BeamGroupLayout.h"

namespace {

void ReadBeamSlopes(const CVoice& voice, int slopes[4])
{
    const CStaff* staff = voice.GetOwner();
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    // Without a score the defaults of the group input stand.
    if (system && system->GetOwner())
        system->GetOwner()->GetBeamSlopes(slopes);
}

}  // namespace

void CVoice::LayoutBeams()
{
    const int count = GetCount();
    BeamGroupInput input;
    input.halfSpace = GetStaffSpace() / 2;
    input.stemMode = m_nStemMode;
    ReadBeamSlopes(*this, input.slopes);

    std::vector<CDurationItem*> group;
    for (int b = 0; b < count; ++b) {
        auto* first = AsDurationItem(m_elements[size_t(b)]);
        const int size = first ? first->GetBeamGroupSize() : 0;
        if (size <= 0)
            continue;
        // A group reaching past the voice (or over an element without
        // duration) ends where its run of duration elements does.
        group.clear();
        for (int k = b; k <= b + size && k < count; ++k) {
            auto* item = AsDurationItem(m_elements[size_t(k)]);
            if (!item)
                break;
            group.push_back(item);
        }
        input.members.clear();
        for (const CDurationItem* item : group) {
            BeamMember member;
            member.x = item->GetX(true);
            member.noteValue = item->GetNoteValue();
            member.small = item->IsSmall();
            if (const auto* chord = AsChord(item)) {
                member.chord = true;
                member.up = chord->IsStemUp();
                member.highest = chord->GetHighestHeight();
                member.lowest = chord->GetLowestHeight();
                member.crossStaff = chord->GetCrossStaffDistance();
                member.headWidth = chord->GetHeadWidth();
            }
            input.members.push_back(member);
        }
        input.beamShift = first->GetBeamShift();
        input.slopeChange = first->GetBeamSlopeChange();
        const BeamGroupResult result = LayoutBeamGroup(input);

        for (size_t k = 0; k < group.size(); ++k) {
            CDurationItem* item = group[k];
            item->SetBeamStemFixed(true);
            item->SetStemEnd(result.stemEnd[k]);
            if (auto* chord = AsChord(item)) {
                const bool changed = chord->IsStemUp() != result.up[k];
                chord->SetStemUp(result.up[k]);
                // The heads a second apart change sides with the stem, and
                // the accidentals keep clear of them.
                if (changed) {
                    chord->FlipSeconds();
                    chord->ArrangeAccidentals();
                }
            }
        }
        b += int(group.size()) - 1;
    }
}

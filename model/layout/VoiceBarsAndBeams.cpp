// The bar and beam pass of a voice: which signatures draw their own bar
// line, where computed bar markers hang, and the automatic beam groups.
#include "model/containers/SignCodes.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "model/elements/Rest.h"
#include "model/layout/BarLengths.h"
#include "model/signs/BarMarker.h"

#include <vector>

namespace {

int64_t EndTicks(const CVoiceItem* element)
{
    return int64_t(element->GetStart().GetTicks()) + element->GetDuration().GetTicks();
}

// Moves a boundary on by whole steps until it lies after t; a step that
// does not move forward leaves it where it is.
int64_t AdvancePast(int64_t boundary, int64_t t, int64_t step)
{
    if (step <= 0 || t < boundary)
        return boundary;
    return boundary + ((t - boundary) / step + 1) * step;
}

int BeamGroupingOf(const CVoice& voice)
{
    const CStaff* staff = voice.GetOwner();
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    return system ? system->GetBeamGrouping() : CMeter::largeGroups;
}

void SetGroupSize(CVoiceItem* element, int size)
{
    if (auto* item = AsDurationItem(element))
        item->SetBeamGroupSize(size);
}

}  // namespace

void CVoice::ComputeBarsAndBeams()
{
    MarkSignatureBarlines();
    GroupBarsAndBeams();
    ComputeShownAccidentals();
}

void CVoice::MarkSignatureBarlines()
{
    for (size_t i = 0; i < m_elements.size(); ++i) {
        CVoiceItem* element = m_elements[i];
        element->SetIndex(unsigned(i));
        const CVoiceItem* before = i > 0 ? m_elements[i - 1] : nullptr;
        // A signature inside the music that no written barline precedes
        // stands where a bar ends and draws that bar line itself.
        const bool inside = before && !element->GetStart().IsZero() && before->GetType() != CVoiceItem::typeBarline;
        switch (element->GetType()) {
        case CVoiceItem::typeClef: {
            auto* clef = static_cast<CClef*>(element);
            clef->SetFlags(uint8_t((clef->GetFlags() & ~CClef::flagNarrow) | (before ? CClef::flagNarrow : 0)));
            break;
        }
        case CVoiceItem::typeKeySig:
            static_cast<CKeySig*>(element)->SetFlags(inside ? CKeySig::flagBarline : 0);
            break;
        case CVoiceItem::typeTimeSig:
            static_cast<CTimeSig*>(element)->SetFlags(
                inside && before->GetType() != CVoiceItem::typeKeySig ? CTimeSig::flagBarline : 0);
            break;
        default:
            break;
        }
        element->DeleteAttachedChain();
    }
}

void CVoice::GroupBarsAndBeams()
{
    const int count = GetCount();
    const int grouping = BeamGroupingOf(*this);
    CMeter meter = GetStaffMeter();
    int64_t barLength = BarLengthTicks(meter);
    int64_t barEnd = barLength;
    int64_t unit = BeamUnitTicks(meter, grouping);
    int64_t nextBoundary = unit;
    int groupStart = -1, groupLast = -1;
    // Which elements were grouped before: a chord with dots or seconds
    // whose grouping changes lays itself out again (its dots stand
    // elsewhere beside a beam, and a beam may turn its stem).
    std::vector<uint8_t> wasGrouped(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        if (CDurationItem* item = AsDurationItem(m_elements[size_t(i)])) {
            wasGrouped[size_t(i)] = item->IsBeamGrouped() ? 1 : 0;
            item->SetBeamGrouped(false);
        }
    }
    const auto closeGroup = [&] {
        if (groupLast > groupStart) {
            SetGroupSize(m_elements[size_t(groupStart)], groupLast - groupStart);
            for (int k = groupStart; k <= groupLast; ++k)
                if (CDurationItem* member = AsDurationItem(m_elements[size_t(k)]))
                    member->SetBeamGrouped(true);
        }
        groupStart = -1;
    };

    for (int i = 0; i < count; ++i) {
        CVoiceItem* element = m_elements[size_t(i)];
        const int type = element->GetType();
        bool ends = false;

        // A turn of grace notes stays with the note before it.
        const CVoiceItem* next = i + 1 < count ? m_elements[size_t(i + 1)] : nullptr;
        const auto* nextItem = AsDurationItem(next);
        const bool keepWithNext = nextItem && nextItem->IsTurnGrace() && nextItem->HasNoValue();

        if (type == CVoiceItem::typeTimeSig) {
            meter = MeterCodeOf(element);
            unit = BeamUnitTicks(meter, grouping);
        }
        const int64_t end = EndTicks(element);

        if (type == CVoiceItem::typeBarline || type == CVoiceItem::typeKeySig || type == CVoiceItem::typeTimeSig) {
            if (type == CVoiceItem::typeTimeSig)
                barLength = BarLengthTicks(meter);
            barEnd = end + barLength;
            nextBoundary = end + unit;
            ends = true;
        } else if (end < barEnd || keepWithNext) {
            if (end >= nextBoundary) {
                ends = true;
                nextBoundary = AdvancePast(nextBoundary, end, unit);
            }
        } else {
            // The element reaches the end of the bar.
            ends = true;
            CClefCode clef;
            CKey key;
            CMeter around;
            int clefIndex = -1, keyIndex = -1, meterIndex = -1;
            if (i + 1 < count)
                FindSignaturesAround(i + 1, clef, clefIndex, key, keyIndex, around, meterIndex);
            const CDuration endTime = AddDurations(element->GetStart(), element->GetDuration());
            if (clefIndex < 0 && keyIndex < 0 && meterIndex < 0) {
                bool overrun = end > barEnd;
                const auto* rest = type == CVoiceItem::typeRest ? static_cast<const CRest*>(element) : nullptr;
                if (rest && rest->GetBarCount() > 0 && overrun && barLength > 0) {
                    // A multi-bar rest that fills whole bars is complete;
                    // without a positive bar length it stays an overrun.
                    overrun = (end - barEnd) % barLength != 0;
                }
                auto* marker = new CBarMarker(overrun ? 1 : 0);
                marker->SetStart(endTime);
                element->SetAttachedItem(marker);
                barEnd = AdvancePast(barEnd, end, barLength);
            } else if (type == CVoiceItem::typeClef) {
                barEnd = AdvancePast(barEnd, end, barLength);
                if (keyIndex < 0 && meterIndex < 0) {
                    auto* marker = new CBarMarker(0);
                    marker->SetStart(endTime);
                    element->SetAttachedItem(marker);
                }
            }
            nextBoundary = end + unit;
        }

        auto* item = AsDurationItem(element);
        if (element->IsChord() && item && item->GetBeamMode() != CDurationItem::beamAuto)
            ends = item->GetBeamMode() == CDurationItem::beamSplit;

        // A written barline replaces a computed one.
        if (type == CVoiceItem::typeBarline && i > 0)
            m_elements[size_t(i - 1)]->DeleteAttachedChain();

        // Eighths and shorter join the open beam group.
        if (element->IsChord() && item && item->GetNoteValue() > CDurationItem::Quarter) {
            item->SetBeamGroupSize(0);
            item->SetBeamStemFixed(false);
            if (groupStart < 0)
                groupStart = i;
            groupLast = i;
        } else {
            ends = true;
        }

        if (groupStart >= 0 && ends)
            closeGroup();
    }
    if (groupStart >= 0)
        closeGroup();
    for (int i = 0; i < count; ++i) {
        CVoiceItem* element = m_elements[size_t(i)];
        const auto* chord = AsChord(element);
        if (chord && (chord->GetDots() > 0 || chord->HasFlippedHead()) &&
            chord->IsBeamGrouped() != (wasGrouped[size_t(i)] != 0))
            element->LayoutPass();
    }
}

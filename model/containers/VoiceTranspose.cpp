// Transposing a range of a voice by moving its key signatures: the heads are
// stored relative to the key in force, so they follow the key, and only the
// octave correction of a tonic that wraps past C moves their steps.
#include "model/containers/SignCodes.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/pitch/Interval.h"

#include <algorithm>
#include <functional>

namespace {

// Moves a key and answers its octave correction.
using KeyMove = std::function<int(CKey&)>;

bool TransposeRange(CVoice& voice, int start, int end, const KeyMove& move, bool checkOnly)
{
    const int count = voice.GetCount();
    start = std::clamp(start, 0, count);
    end = std::clamp(end, start, count);
    const bool atEnd = end == count;

    CClefCode clef;
    CKey key;
    CMeter meter;
    int clefIndex = -1, keyIndex = -1, meterIndex = -1;
    voice.FindSignaturesAround(start, clef, clefIndex, key, keyIndex, meter, meterIndex);

    int walk = start;
    int correction = 0;
    // The key in force where the walk stands, before its transposition: the
    // music after the range goes on in it.
    CKey lastKey(CKey::CMajor);
    if (keyIndex < 0) {
        // The new key signature goes behind the clef, or before the time
        // signature, as signatures stand in a score.
        if (clefIndex >= 0)
            start = clefIndex + 1;
        else if (meterIndex >= 0)
            start = meterIndex;
        CClefCode c;
        CMeter m;
        voice.GetContextAt(start, c, lastKey, m);
        CKey moved = lastKey;
        correction = move(moved);
        walk = start;
        if (!checkOnly) {
            voice.InsertElement(new CKeySig(uint8_t(moved.GetCode())), start);
            ++end;
            ++walk;
        }
    } else {
        walk = keyIndex;
        CKey c(CKey::CMajor);
        correction = move(c);
    }

    voice.FindSignaturesAround(end, clef, clefIndex, key, keyIndex, meter, meterIndex);
    if (keyIndex >= 0 && keyIndex >= walk)
        end = std::min(end, keyIndex);

    bool result = true;
    for (int i = walk; i < end; ++i) {
        CVoiceItem* element = voice.GetAt(i);
        if (element->GetType() == CVoiceItem::typeKeySig) {
            auto* sig = static_cast<CKeySig*>(element);
            lastKey = sig->GetCode();
            CKey moved = lastKey;
            correction = move(moved);
            if (!checkOnly)
                sig->SetCode(moved);
        } else if (element->IsChord()) {
            auto* chord = static_cast<CChord*>(element);
            if (!chord->CanShiftDiatonic(correction))
                result = false;
            else if (!checkOnly && correction != 0)
                chord->ShiftDiatonic(correction);
        }
    }
    if (checkOnly)
        return result;
    if (!atEnd)
        voice.InsertElement(new CKeySig(uint8_t(lastKey.GetCode())), end);
    voice.RemoveRedundantSignatures(nullptr);
    return result;
}

}  // namespace

bool CVoice::TransposeBySemitones(int start, int end, int n, bool preferSharps, bool checkOnly)
{
    return TransposeRange(*this, start, end, [n, preferSharps](CKey& key) { return key.TransposeBySemitones(n, preferSharps); },
                          checkOnly);
}

bool CVoice::TransposeByInterval(int start, int end, CInterval interval, bool checkOnly)
{
    return TransposeRange(*this, start, end, [&interval](CKey& key) { return key.TransposeByInterval(interval); },
                          checkOnly);
}

// The check forms change nothing, so they may run on a voice that is const.
bool CVoice::CanTransposeBySemitones(int start, int end, int n, bool preferSharps) const
{
    return const_cast<CVoice*>(this)->TransposeBySemitones(start, end, n, preferSharps, true);
}

bool CVoice::CanTransposeByInterval(int start, int end, CInterval interval) const
{
    return const_cast<CVoice*>(this)->TransposeByInterval(start, end, interval, true);
}

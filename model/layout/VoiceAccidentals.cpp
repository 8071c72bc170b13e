// Which accidentals a voice shows: an alteration is shown where it differs
// from the last one on the same step in the bar, and a note tied over a bar
// line repeats none.
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"

#include <cstring>

namespace {

// Tie state across a bar line.
enum TieState { tieNone = 0, tieBegun = 1, tieOverBarline = 2, tieArrived = 3 };

}  // namespace

void CVoice::ComputeShownAccidentals()
{
    int8_t table[256];
    std::memset(table, 0, sizeof table);
    int state = tieNone;
    CVoiceCursor cursor;
    cursor.Attach(this, 1);
    for (; !cursor.IsAtEnd(); cursor.Next()) {
        CVoiceItem* element = cursor.GetElement();
        switch (element->GetType()) {
        case CVoiceItem::typeChord: {
            auto* chord = dynamic_cast<CChord*>(element);
            if (!chord)
                break;
            if (state == tieNone) {
                if (chord->IsTied(1))
                    state = tieBegun;
            } else if (state == tieOverBarline) {
                state = chord->IsTied(0) ? tieArrived : tieNone;
            } else {
                state = tieNone;
            }
            const CKey key = cursor.GetKey();
            bool changed = false;
            for (int h = 0; h < chord->GetHeadCount(); ++h) {
                CNoteHead& head = chord->GetHead(h);
                const int step = head.GetStep();
                const int alteration = head.GetAlteration();
                int8_t& entry = table[(step + 128) & 0xFF];
                const int mode = head.GetAccidentalMode();
                const bool show = (alteration != entry && mode != CNoteHead::accSuppressed) ||
                                  mode == CNoteHead::accForced;
                const int shown = show ? key.GetDegreeAlteration(step) + alteration : CNoteHead::NoAccidental;
                changed = changed || head.GetShownAccidental() != shown;
                head.SetShownAccidental(shown);
                entry = int8_t(alteration);
            }
            chord->SetClef(cursor.GetClef());
            chord->SetKey(key);
            // The chord's own layout ran before the accidentals were known:
            // their columns and the room they take follow them.
            if (changed)
                chord->LayoutPass();
            if (state == tieArrived) {
                std::memset(table, 0, sizeof table);
                state = tieNone;
            }
            break;
        }
        case CVoiceItem::typeBarline:
        case CVoiceItem::typeBarMarker:
            if (state == tieBegun) {
                state = tieOverBarline;
            } else {
                state = tieNone;
                std::memset(table, 0, sizeof table);
            }
            break;
        case CVoiceItem::typeKeySig:
        case CVoiceItem::typeTimeSig:
            std::memset(table, 0, sizeof table);
            break;
        default:
            break;
        }
    }
}

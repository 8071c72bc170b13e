/*
 * Turns an item type number into a new object of the matching class, built with plain starting
 * values such as a quarter rest, a treble clef or C major.
 */
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

// The caller owns the returned object and must be ready for null, the answer to a type without a
// case.
CVoiceItem* CreateVoiceItem(int type)
{
    switch (type) {
    case CVoiceItem::typeRest: return new CRest(CDurationItem::Quarter, 0);
    case CVoiceItem::typeChord: return new CChord(CDurationItem::Quarter, 0, 0, 0);
    case CVoiceItem::typeClef: return new CClef(CClefCode::TrebleCode);
    case CVoiceItem::typeKeySig: return new CKeySig(CKey::CMajor);
    case CVoiceItem::typeTimeSig: return new CTimeSig(CMeter::DefaultWord);
    case CVoiceItem::typeBarline: return new CBarline(CBarline::single, CBarline::byJoins);
    case CVoiceItem::typePageAnchor: return new CPageAnchor;
    // Bar markers are computed, never stored.
    default: return nullptr;
    }
}

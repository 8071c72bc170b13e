#pragma once
// The codes the signature elements carry, for the container code that walks
// elements by type.
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

inline CClefCode ClefCodeOf(const CVoiceItem* element)
{
    return static_cast<const CClef*>(element)->GetCode();
}

inline CKey KeyCodeOf(const CVoiceItem* element)
{
    return static_cast<const CKeySig*>(element)->GetCode();
}

inline CMeter MeterCodeOf(const CVoiceItem* element)
{
    return static_cast<const CTimeSig*>(element)->GetCode();
}

inline bool IsSignature(const CVoiceItem* element)
{
    const int type = element->GetType();
    return type == CVoiceItem::typeClef || type == CVoiceItem::typeKeySig || type == CVoiceItem::typeTimeSig;
}

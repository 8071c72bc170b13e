#include "model/templates/StaveJoin.h"

#include "model/codings/ArchiveField.h"

void StaveJoin::Serialize(CArchive& ar)
{
    CArchiveField f;
    f(first).SerializeSigned(ar);
    f(last).SerializeSigned(ar);
    f(kind).SerializeByte(ar);
}

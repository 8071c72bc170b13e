#include "model/containers/RecordBlocks.h"

#include "model/codings/ArchiveField.h"
#include "platform/archive/Archive.h"

void SerializeEmptyExtensionBlock(CArchive& ar)
{
    if (ar.Context().fileRevision < 2)
        return;
    if (ar.IsStoring()) {
        ar.WriteByte(0);
        return;
    }
    // A length past the end of the stream is damage, not a block to skip.
    const uint32_t length = ReadBoundedCount(ar, 1);
    ar.Skip(length);
}

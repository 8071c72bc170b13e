#pragma once
// Enhanced metafiles on the clipboard, for Graphics/Paste from clipboard.
// The bytes come under the MIME types other programs and our own export
// use for them; whether the clipboard offers one is kept in a flag that
// follows the clipboard's changes, so update handlers never read it.
#include "platform/dc/metafile/EnhMetaFile.h"

#include <QStringList>

class QMimeData;

// The MIME types read, in order.
const QStringList& EnhMetafileMimeTypes();
// A copy of the metafile the data offers (the bytes are checked when the
// picture is made); no picture when none is offered or it is damaged.
CEnhMetaFile GetClipboardEnhMetafile(const QMimeData* data);
// The same for the clipboard.
CEnhMetaFile GetClipboardEnhMetafile();
// Whether the clipboard offers an enhanced metafile, as of its last change.
bool ClipboardOffersEnhMetafile();

#pragma once
// Formatted text moved between a rich-edit control and files, strings and
// measurements, as the text field, the text page of its sheet and the
// score information use it. User-interface thread only.
//
// File errors raise CFileException (platform/archive/ArchiveException.h):
// a file that cannot be opened, read or written completely.
#include "platform/dc/DC.h"
#include "platform/richedit/RichEditCtrl.h"

#include <string>

// Creates or truncates the file and writes the control's whole content to
// it as RTF. True.
bool RichEditSaveRtfFile(const CRichEditCtrl& control, const std::string& path);

// Replaces the control's content by the RTF of the file. False for an empty
// file, which leaves the control as it was (a new text field starts so).
bool RichEditLoadRtfFile(CRichEditCtrl& control, const std::string& path);

// The control's content as RTF, by way of a temporary file that is gone
// when the call returns (also when it raises). The string's data is
// zero-terminated (c_str) and holds no other zero byte; an empty control
// gives MinimalRtf().
std::string RichEditGetRtf(const CRichEditCtrl& control);

// Replaces the control's content by the zero-terminated RTF (nullptr: no
// text). True.
bool RichEditSetRtf(CRichEditCtrl& control, const char* rtf);

// The formatted height of the whole text at the width, in twips, at most
// the 32000 of a page, plus 20. The layout runs on a fixed reference, so the
// context does not change it (it may be nullptr).
int RichEditMeasureHeight(const CRichEditCtrl& control, CDC* dc, int widthTwips);

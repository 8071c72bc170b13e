#pragma once
// Writes a QTextDocument (in the form platform/richedit/RichTextFormat.h
// describes) as RTF that ReadRtf reads back to the same document.
//
// The output is deterministic and small: a font table and, when colours are
// used, a colour table in order of first use; then every paragraph as \pard
// with the properties that differ from the defaults, its runs each as
// \plain with their properties, and \par. Characters outside printable
// ASCII are \'hh when Windows-1252 has them and \uN? otherwise; runs in a
// symbol font write their glyph codes as bytes.
#include <string>

class QTextDocument;

std::string WriteRtf(const QTextDocument& document);

// What an empty control writes: one empty paragraph in the default format
// (Times New Roman, 12 pt).
std::string MinimalRtf();

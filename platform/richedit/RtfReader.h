#pragma once
// Reads RTF into a QTextDocument (in the form platform/richedit/
// RichTextFormat.h describes).
//
// Understood: the header (\rtf1 \ansi \ansicpg \deff; every code page is
// read as Windows-1252), the font table (\fcharset, families, \fprq; fonts
// of the symbol character set and the music font keep their bytes as glyph
// codes), the colour table, character formatting (\plain \f \fs \b \i \ul
// \ulnone \strike \cf \up \dn), paragraph formatting (\pard \ql \qc \qr \qj
// \li \ri \fi \sb \sa \tx with \tqc \tqr \tqdec), \par \line \tab, \'hh,
// \uN with \ucN fallback skipping, the escapes \{ \} \\ \~ \_ and the named
// punctuation (\emdash, \lquote, ...). Destinations marked \* and those the
// program does not show (style sheet, document info, pictures, objects,
// headers, footers, footnotes, ...) are skipped, and so are \bin data.
// Table cells become tabs, rows and pages paragraphs.
//
// Input that does not begin with "{\rtf" is read as plain Windows-1252 text.
// Malformed input reads as far as it makes sense: a missing closing brace is
// implied, text after the outermost group is ignored, groups nested deeper
// than kRtfMaxGroupDepth are skipped, and the tables are bounded; the
// document never holds more characters than the input has bytes.
#include <string_view>

class QTextDocument;

constexpr int kRtfMaxGroupDepth = 100;

// Replaces the document's content (and clears its undo history).
void ReadRtf(std::string_view rtf, QTextDocument& document);

// Whether the bytes are RTF rather than plain text.
bool LooksLikeRtf(std::string_view bytes);

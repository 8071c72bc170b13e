#pragma once
// Windows-1252 text, as every text of the model and the interface is held,
// converted to and from Unicode where it meets Qt. The table is our own: Qt 6
// has no Windows-1252 codec without ICU.
//
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same value, so every byte
// string survives the round trip.
#include <QString>

#include <string>

// The Unicode character of one Windows-1252 byte.
char16_t Cp1252ToUnicode(unsigned char byte);
// The Windows-1252 byte of a Unicode character, or -1 when it has none.
int UnicodeToCp1252(char32_t codePoint);

QString FromCp1252(const std::string& text);
// Characters outside the code page become '?' (one per character, also for
// characters beyond the Basic Multilingual Plane).
std::string ToCp1252(const QString& text);

// Text drawn in the music font: each byte is the Latin-1 code point of the
// same value (the font maps U+0020-U+00FF), never through Windows-1252.
QString MusicFontText(const std::string& text);

#include "platform/text/Cp1252.h"

namespace {

// Bytes 0x80-0x9F; every other byte is the Latin-1 code point of its value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return char16_t(byte);
}

int UnicodeToCp1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return int(codePoint);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    // U+0080-U+009F other than the five kept controls are not in the page.
    return -1;
}

QString FromCp1252(const std::string& text)
{
    QString out;
    out.resize(qsizetype(text.size()));
    QChar* p = out.data();
    for (unsigned char c : text)
        *p++ = QChar(Cp1252ToUnicode(c));
    return out;
}

std::string ToCp1252(const QString& text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(char16_t(cp), text[i + 1].unicode());
            ++i;
        }
        int b = UnicodeToCp1252(cp);
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

QString MusicFontText(const std::string& text)
{
    QString out;
    out.resize(qsizetype(text.size()));
    QChar* p = out.data();
    for (unsigned char c : text)
        *p++ = QChar(char16_t(c));
    return out;
}

#include "platform/richedit/RtfWriter.h"

#include "platform/richedit/RichTextFormat.h"
#include "platform/text/Cp1252.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

struct FontKey {
    std::string face;
    uint8_t charSet;
    uint8_t pitchAndFamily;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

FontKey KeyOf(const RichCharStyle& s) { return {s.face, s.charSet, s.pitchAndFamily}; }

void AppendInt(std::string& out, int v) { out += std::to_string(v); }

void AppendHex(std::string& out, uint8_t b)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// A byte of a font name or of symbol text.
void AppendByte(std::string& out, uint8_t b)
{
    if (b == '\\' || b == '{' || b == '}') {
        out += '\\';
        out += char(b);
    } else if (b >= 0x20 && b < 0x7F) {
        out += char(b);
    } else {
        AppendHex(out, b);
    }
}

void AppendUnicode(std::string& out, char16_t c)
{
    out += "\\u";
    AppendInt(out, c > 0x7FFF ? int(c) - 0x10000 : int(c));
    out += '?';
}

class Writer {
public:
    explicit Writer(const QTextDocument& document) : m_document(document) {}

    std::string Write();

private:
    int FontIndex(const RichCharStyle& s);
    int ColorIndex(COLORREF c);
    void Collect();
    void WriteFontTable(std::string& out) const;
    void WriteColorTable(std::string& out) const;
    void WriteParagraph(std::string& out, const QTextBlock& block);
    void WriteCharProps(std::string& out, const RichCharStyle& s);
    static void WriteText(std::string& out, const QString& text, bool symbol);

    const QTextDocument& m_document;
    std::vector<FontKey> m_fonts;
    std::vector<COLORREF> m_colors;
};

int Writer::FontIndex(const RichCharStyle& s)
{
    const FontKey key = KeyOf(s);
    auto it = std::find(m_fonts.begin(), m_fonts.end(), key);
    if (it != m_fonts.end())
        return int(it - m_fonts.begin());
    m_fonts.push_back(key);
    return int(m_fonts.size()) - 1;
}

int Writer::ColorIndex(COLORREF c)
{
    if (c == kRichAutoColor)
        return 0;
    auto it = std::find(m_colors.begin(), m_colors.end(), c);
    if (it != m_colors.end())
        return int(it - m_colors.begin()) + 1;
    m_colors.push_back(c);
    return int(m_colors.size());
}

// The tables list what the paragraphs use, in order of first use.
void Writer::Collect()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            const RichCharStyle s = CharStyleOf(fragment.charFormat());
            FontIndex(s);
            ColorIndex(s.color);
            any = true;
        }
        if (!any) {
            const RichCharStyle s = CharStyleOf(block.charFormat());
            FontIndex(s);
            ColorIndex(s.color);
        }
    }
    if (m_fonts.empty())
        FontIndex(RichCharStyle());
}

void Writer::WriteFontTable(std::string& out) const
{
    static constexpr const char* kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
    out += "{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const FontKey& f = m_fonts[i];
        out += "{\\f";
        AppendInt(out, int(i));
        const int family = f.pitchAndFamily >> 4;
        out += '\\';
        out += kFamilies[family < 6 ? family : 0];
        if (f.pitchAndFamily & 3) {
            out += "\\fprq";
            AppendInt(out, f.pitchAndFamily & 3);
        }
        out += "\\fcharset";
        AppendInt(out, f.charSet);
        out += ' ';
        for (char c : f.face)
            if (c != ';')
                AppendByte(out, uint8_t(c));
        out += ";}";
    }
    out += '}';
}

void Writer::WriteColorTable(std::string& out) const
{
    if (m_colors.empty())
        return;
    out += "{\\colortbl ;";
    for (COLORREF c : m_colors) {
        out += "\\red";
        AppendInt(out, GetRValue(c));
        out += "\\green";
        AppendInt(out, GetGValue(c));
        out += "\\blue";
        AppendInt(out, GetBValue(c));
        out += ';';
    }
    out += '}';
}

void Writer::WriteCharProps(std::string& out, const RichCharStyle& s)
{
    out += "\\plain\\f";
    AppendInt(out, FontIndex(s));
    out += "\\fs";
    AppendInt(out, std::max(1, (s.sizeTwips + 5) / 10));
    if (s.bold)
        out += "\\b";
    if (s.italic)
        out += "\\i";
    if (s.underline)
        out += "\\ul";
    if (s.strikeOut)
        out += "\\strike";
    if (const int color = ColorIndex(s.color)) {
        out += "\\cf";
        AppendInt(out, color);
    }
    const int halfPoints = s.offsetTwips / 10;
    if (halfPoints > 0) {
        out += "\\up";
        AppendInt(out, halfPoints);
    } else if (halfPoints < 0) {
        out += "\\dn";
        AppendInt(out, -halfPoints);
    }
}

void Writer::WriteText(std::string& out, const QString& text, bool symbol)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c < 0x20 || c == 0xFFFC || c == 0x2029) {
            // Nothing the reader would keep.
        } else if (symbol) {
            if (c < 0x100)
                AppendByte(out, uint8_t(c));
            else
                AppendUnicode(out, c);
        } else if (c < 0x80) {
            AppendByte(out, uint8_t(c));
        } else if (const int b = UnicodeToCp1252(c); b >= 0) {
            AppendHex(out, uint8_t(b));
        } else {
            AppendUnicode(out, c);
        }
    }
}

void Writer::WriteParagraph(std::string& out, const QTextBlock& block)
{
    const RichParaStyle p = ParaStyleOf(block.blockFormat());
    out += "\\pard";
    switch (p.alignment) {
    case RichAlignment::Center: out += "\\qc"; break;
    case RichAlignment::Right: out += "\\qr"; break;
    case RichAlignment::Justify: out += "\\qj"; break;
    default: break;
    }
    const std::pair<const char*, int> lengths[] = {{"\\li", p.leftIndent},   {"\\ri", p.rightIndent},
                                                   {"\\fi", p.firstLineIndent}, {"\\sb", p.spaceBefore},
                                                   {"\\sa", p.spaceAfter}};
    for (const auto& [word, value] : lengths)
        if (value != 0) {
            out += word;
            AppendInt(out, value);
        }
    for (const RichTabStop& tab : p.tabs) {
        switch (tab.kind) {
        case RichTabKind::Center: out += "\\tqc"; break;
        case RichTabKind::Right: out += "\\tqr"; break;
        case RichTabKind::Decimal: out += "\\tqdec"; break;
        default: break;
        }
        out += "\\tx";
        AppendInt(out, tab.positionTwips);
    }
    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        const RichCharStyle s = CharStyleOf(fragment.charFormat());
        WriteCharProps(out, s);
        out += ' ';
        WriteText(out, fragment.text(), s.IsSymbol());
        any = true;
    }
    // An empty paragraph keeps the format of its mark (its line height).
    if (!any)
        WriteCharProps(out, CharStyleOf(block.charFormat()));
    out += "\\par\n";
}

std::string Writer::Write()
{
    Collect();
    std::string body;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        WriteParagraph(body, block);
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720";
    WriteFontTable(out);
    WriteColorTable(out);
    out += '\n';
    out += body;
    out += "}\n";
    return out;
}

}  // namespace

std::string WriteRtf(const QTextDocument& document) { return Writer(document).Write(); }

std::string MinimalRtf()
{
    QTextDocument document;
    const RichCharStyle style;
    PrepareRichDocument(document, style);
    QTextCursor(&document).setBlockCharFormat(CharFormatOf(style));
    return WriteRtf(document);
}

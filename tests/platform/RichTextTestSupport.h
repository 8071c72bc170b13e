#pragma once
// Reading the facts of a formatted document in tests.
#include "platform/richedit/RichTextFormat.h"
#include "platform/richedit/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <string_view>

namespace richtest {

inline std::unique_ptr<QTextDocument> Read(std::string_view rtf)
{
    auto document = std::make_unique<QTextDocument>();
    PrepareRichDocument(*document, RichCharStyle());
    ReadRtf(rtf, *document);
    return document;
}

// The style of the character at a document position.
inline RichCharStyle StyleAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.isValid() && position >= f.position() && position < f.position() + f.length())
            return CharStyleOf(f.charFormat());
    }
    return CharStyleOf(block.charFormat());
}

inline RichParaStyle ParaAt(const QTextDocument& document, int paragraph)
{
    return ParaStyleOf(document.findBlockByNumber(paragraph).blockFormat());
}

// The text with paragraphs joined by '\n' and line breaks as '\v'.
inline QString TextOf(const QTextDocument& document)
{
    QString text;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b != document.begin())
            text += QLatin1Char('\n');
        text += b.text();
    }
    text.replace(QChar(0x2028), QLatin1Char('\v'));
    return text;
}

// Every fact the writer must keep: text, each character's style, each
// paragraph's style and the mark style of empty paragraphs.
inline bool SameDocument(const QTextDocument& a, const QTextDocument& b, std::string* why = nullptr)
{
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (TextOf(a) != TextOf(b))
        return fail("text");
    int paragraph = 0;
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid(); x = x.next(), y = y.next()) {
        if (!(ParaStyleOf(x.blockFormat()) == ParaStyleOf(y.blockFormat())))
            return fail("paragraph " + std::to_string(paragraph));
        if (x.length() == 1 && !(CharStyleOf(x.charFormat()) == CharStyleOf(y.charFormat())))
            return fail("mark of paragraph " + std::to_string(paragraph));
        ++paragraph;
    }
    for (int p = 0; p < a.characterCount() - 1; ++p)
        if (a.characterAt(p) != QChar::ParagraphSeparator && !(StyleAt(a, p) == StyleAt(b, p)))
            return fail("style at " + std::to_string(p));
    return true;
}

}  // namespace richtest

// The lyrics of a voice as one text, for editing them all in a window.
//
// A mark character counts as escaped only after an odd run of backslashes:
// a syllable that ends in a backslash is written with a doubled one, and
// the separator or flag after it must still be read as one.
#include "model/containers/Voice.h"

#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"

#include <string_view>
#include <vector>

namespace {

bool IsMarkCharacter(char c)
{
    return c == '/' || c == '\\' || c == '<' || c == '-' || c == '_' || c == '#';
}

// Whether the character at i is escaped: an odd number of backslashes
// stands right before it.
bool IsEscaped(std::string_view text, size_t i)
{
    size_t run = 0;
    while (i > run && text[i - run - 1] == '\\')
        ++run;
    return run % 2 == 1;
}

// Cuts at every unescaped separator; the part after the last one counts
// only when it is not empty.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '/' && !IsEscaped(line, i)) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    if (start < line.size())
        fields.push_back(line.substr(start));
    return fields;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

CLyricSyllable ParseField(std::string_view field)
{
    CLyricSyllable syllable;
    for (size_t i = 0; i < field.size(); ++i)
        if (field[i] == '#' && !IsEscaped(field, i)) {
            syllable.m_strLabel = UnescapeLyricText(std::string(field.substr(0, i)));
            field.remove_prefix(i + 1);
            break;
        }
    if (!field.empty() && field.front() == '<') {
        syllable.m_bAlignLeft = 1;
        field.remove_prefix(1);
    }
    if (!field.empty() && field.back() == '_' && !IsEscaped(field, field.size() - 1)) {
        syllable.m_bExtender = 1;
        field.remove_suffix(1);
    }
    if (!field.empty() && field.back() == '-' && !IsEscaped(field, field.size() - 1)) {
        syllable.m_bHyphen = 1;
        field.remove_suffix(1);
    }
    syllable.m_strSyllable = UnescapeLyricText(std::string(field));
    return syllable;
}

}  // namespace

std::string EscapeLyricText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (IsMarkCharacter(c))
            out += '\\';
        out += c;
    }
    return out;
}

std::string UnescapeLyricText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            if (++i >= text.size())
                break;
        }
        out += text[i];
    }
    return out;
}

int CVoice::CountVerses() const
{
    int count = 0;
    CLyricSyllable syllable;
    for (const CVoiceItem* element : m_elements) {
        const auto* chord = dynamic_cast<const CChord*>(element);
        if (!chord)
            continue;
        for (int v = CChord::MaxVerses - 1; v >= count; --v)
            if (chord->GetSyllable(v, syllable)) {
                count = v + 1;
                break;
            }
    }
    return count;
}

void CVoice::ClearLyrics()
{
    for (CVoiceItem* element : m_elements)
        if (auto* chord = dynamic_cast<CChord*>(element))
            for (int v = 0; v < CChord::MaxVerses; ++v)
                chord->SetSyllable(v, CLyricSyllable());
}

void CVoice::GetLyricsText(std::string& text) const
{
    const int verses = CountVerses();
    CLyricSyllable syllable;
    for (int v = 0; v < verses; ++v) {
        std::string pending;
        for (const CVoiceItem* element : m_elements) {
            const auto* chord = dynamic_cast<const CChord*>(element);
            if (!chord)
                continue;
            if (chord->GetSyllable(v, syllable)) {
                text += pending;
                pending.clear();
                if (!syllable.m_strLabel.empty())
                    text += EscapeLyricText(syllable.m_strLabel) + "#";
                if (syllable.m_bAlignLeft)
                    text += '<';
                text += EscapeLyricText(syllable.m_strSyllable);
                if (syllable.m_bHyphen)
                    text += '-';
                if (syllable.m_bExtender)
                    text += '_';
            }
            pending += '/';
        }
        if (v + 1 < verses)
            text += "\r\n";
    }
}

void CVoice::SetLyricsText(const std::string& text)
{
    ClearLyrics();
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() > size_t(CChord::MaxVerses))
        lines.resize(size_t(CChord::MaxVerses));
    for (int v = int(lines.size()) - 1; v >= 0; --v) {
        const std::vector<std::string_view> fields = SplitFields(lines[size_t(v)]);
        size_t j = 0;
        for (CVoiceItem* element : m_elements) {
            auto* chord = dynamic_cast<CChord*>(element);
            if (!chord)
                continue;
            if (j >= fields.size())
                break;
            chord->SetSyllable(v, ParseField(fields[j++]));
        }
    }
}

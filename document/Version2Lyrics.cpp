#include "document/Version2Lyrics.h"

#include "model/containers/Voice.h"
#include "model/elements/Chord.h"

#include <algorithm>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '-' || c == '_' || c == '~';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The chords of the voice in order, walked one after the other.
class ChordCursor {
public:
    explicit ChordCursor(CVoice& voice) : m_voice(voice) {}
    // The next chord after the last one taken; null when none is left.
    CChord* Next()
    {
        while (m_index < m_voice.GetCount()) {
            CVoiceItem* element = m_voice.GetAt(m_index++);
            if (element->GetType() == CVoiceItem::typeChord)
                return static_cast<CChord*>(element);
        }
        return nullptr;
    }

private:
    CVoice& m_voice;
    int m_index = 0;
};

void DistributeLine(CVoice& voice, int verse, const std::string& line, const Version2LyricSubstitutes& substitutes)
{
    size_t pos = 0;
    std::string label;
    if (!line.empty() && IsDigit(line[0])) {
        while (pos < line.size() && IsDigit(line[pos]))
            ++pos;
        if (pos < line.size() && line[pos] == '.') {
            ++pos;
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
        }
        label = line.substr(0, pos);
    }

    ChordCursor chords(voice);
    bool first = true;
    while (pos < line.size()) {
        const size_t start = pos;
        while (pos < line.size() && !IsSeparator(line[pos]))
            ++pos;
        std::string text = line.substr(start, pos - start);
        bool hyphen = false, extender = false;
        int carried = 0;
        while (pos < line.size() && IsSeparator(line[pos])) {
            hyphen = hyphen || line[pos] == '-';
            extender = extender || line[pos] == '_';
            carried += line[pos] == '~' ? 1 : 0;
            ++pos;
        }
        if (substitutes.active)
            for (char& c : text) {
                if (c == substitutes.space)
                    c = ' ';
                else if (c == substitutes.hyphen)
                    c = '-';
            }

        CChord* chord = chords.Next();
        if (!chord)
            return;
        CLyricSyllable syllable;
        syllable.m_strSyllable = std::move(text);
        if (first)
            syllable.m_strLabel = label;
        syllable.m_bHyphen = hyphen ? 1 : 0;
        syllable.m_bAlignLeft = carried > 0 ? 1 : 0;
        // A syllable carried over further chords reaches over them; those
        // chords get none of their own.
        if (carried > 0)
            syllable.m_bExtender = extender ? 1 : 0;
        chord->SetSyllable(verse, syllable);
        first = false;
        for (int i = 0; i < carried; ++i)
            if (!chords.Next())
                return;
    }
}

}  // namespace

void DistributeVersion2Lyrics(CVoice& voice, const std::string& text, const Version2LyricSubstitutes& substitutes)
{
    size_t start = 0;
    for (int verse = 0; verse < CChord::MaxVerses && start <= text.size(); ++verse) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        DistributeLine(voice, verse, text.substr(start, end - start), substitutes);
        start = end + 2;
    }
}

std::vector<std::string> SplitVersion2PageText(const std::string& text)
{
    const size_t first = text.find('\\');
    const size_t second = first == std::string::npos ? first : text.find('\\', first + 1);
    if (second == std::string::npos)
        return {text};
    return {text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

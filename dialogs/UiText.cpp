#include "dialogs/UiText.h"

#include "model/app/AppState.h"

#include <algorithm>
#include <fstream>

namespace {

// One pair over the whole text. Returns whether it matched at least once.
bool ApplyPair(std::string& text, const std::string& left, const std::string& right)
{
    if (left.empty())
        return false;
    // Restarting from the start after a replacement would find the left side
    // again inside the right side for ever; such a pair goes on after what
    // it inserted instead.
    const bool selfContaining = right.find(left) != std::string::npos;
    bool changed = false;
    std::size_t p = text.find(left);
    while (p != std::string::npos) {
        // Pairs such as ab^bbaa terminate, but only after the text has grown
        // beyond any interface text; stop such a pair there.
        if (right.size() > left.size() && text.size() > UiTextMaxLength)
            break;
        text.replace(p, left.size(), right);
        changed = true;
        p = text.find(left, selfContaining ? p + right.size() : 0);
    }
    return changed;
}

}  // namespace

bool SubstituteUiText(std::string& text, const std::vector<std::string>& from,
                      const std::vector<std::string>& to, bool alternativeKeys)
{
    bool changed = false;
    const std::size_t pairs = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < pairs; ++i)
        changed |= ApplyPair(text, from[i], to[i]);

    std::size_t p = text.find(UiTextAlternativeMarker);
    while (p != std::string::npos) {
        if (p + 2 < text.size()) {
            const char key = text[alternativeKeys ? p + 2 : p + 1];
            text.replace(p, 3, 1, key);
        } else {
            // Cut short at the end of the text: nothing sensible to show.
            text.erase(p);
        }
        changed = true;
        p = text.find(UiTextAlternativeMarker);
    }
    return changed;
}

bool SubstituteUiText(std::string& text)
{
    const CAppState& app = GetAppState();
    return SubstituteUiText(text, app.m_spellFrom, app.m_spellTo, app.m_bDurationKeysAlt);
}

void ParseSpellingFile(std::string_view text, std::vector<std::string>& from,
                       std::vector<std::string>& to)
{
    std::size_t start = 0;
    while (start < text.size() && from.size() < SpellingMaxPairs) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#' || line.size() > SpellingMaxLineLength)
            continue;
        const std::size_t caret = line.find('^');
        if (caret == std::string_view::npos || caret == 0)
            continue;
        from.emplace_back(line.substr(0, caret));
        to.emplace_back(line.substr(caret + 1));
    }
}

bool ReadSpellingFile(const std::string& path, std::vector<std::string>& from,
                      std::vector<std::string>& to)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text(SpellingMaxFileSize, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() == SpellingMaxFileSize) {
        // Only whole lines count.
        const std::size_t lastLine = text.rfind('\n');
        text.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
    }
    ParseSpellingFile(text, from, to);
    return true;
}

// The music-symbol styles of Melvora.dat: a style bundles the music font with
// the metrics drawn with it. The application state holds the active one.
#include "model/app/AppState.h"
#include "model/font/MusicFont.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr int32_t DefaultNoteSpaces[3] = {64, 30, 43};
constexpr int32_t DefaultHeadWidth[4] = {512, 384, 307, 307};
constexpr int32_t DefaultLineWidth[2] = {24, 24};
constexpr CStemPoint DefaultStemPoint;
constexpr int32_t DefaultBracket[18] = {-16, -16, 8, 1, -24, -16, 8, -16, 30,
                                        -32, 40, -48, 30, -32, 8, -4, -24, -4};
const char* const DefaultStyle = "Melvora";
const char* const DefaultFont = "Melvora3";

template <size_t N>
void ReadFields(const std::string& section, const char* key, int32_t (&values)[N],
                const int32_t (&defaults)[N])
{
    for (size_t i = 0; i < N; ++i)
        values[i] = ReadSettingIntField(section, key, static_cast<int>(i), defaults[i], ',');
}

}  // namespace

void CAppState::LoadMusicStyle(const std::string& name)
{
    UseSettingsFile(1);
    const int count = ReadSettingCount("Styles", "N", 1);
    for (int n = 1; n <= count; ++n) {
        std::string entry = ReadSettingField("Styles", std::to_string(n), 0, DefaultStyle, ',');
        if (entry == name) {
            m_nStyle = n - 1;
            break;
        }
    }
    std::string fontFile = ReadSettingString(name, "FontFile", DefaultFont);
    std::string fontName = ReadSettingString(name, "FontName", DefaultFont);
    ReadFields(name, "NoteSpaces", m_nNoteSpace, DefaultNoteSpaces);
    ReadFields(name, "HeadWidth", m_nHeadWidth, DefaultHeadWidth);
    ReadFields(name, "LineWidth", m_nLineWidth, DefaultLineWidth);
    for (int set = 0; set < 2; ++set) {
        CStemPoint& p = m_stemPoint[set];
        p.xStemDown = ReadSettingIntField(name, "xStemDown", set, DefaultStemPoint.xStemDown, ',');
        p.yStemDown = ReadSettingIntField(name, "yStemDown", set, DefaultStemPoint.yStemDown, ',');
        p.xStemUp = ReadSettingIntField(name, "xStemUp", set, DefaultStemPoint.xStemUp, ',');
        p.yStemUp = ReadSettingIntField(name, "yStemUp", set, DefaultStemPoint.yStemUp, ',');
    }
    ReadFields(name, "Bracket", m_nBracket, DefaultBracket);
    UseSettingsFile(0);

    m_strMusicFont = fontName;
    // The construction of the application state loads the defaults with an
    // empty name; the start-up installs the font itself right afterwards, so
    // the object's construction (also in tools without a screen) loads none.
    if (name.empty())
        return;
    if (!IsMusicFontInstalled(fontName))
        InstallMusicFont(m_strProgramDir, fontFile);
}

CStyleFacts CAppState::GetStyleFacts() const
{
    CStyleFacts facts;
    std::copy(std::begin(m_nNoteSpace), std::end(m_nNoteSpace), facts.noteSpace);
    std::copy(std::begin(m_nHeadWidth), std::end(m_nHeadWidth), facts.headWidth);
    std::copy(std::begin(m_nLineWidth), std::end(m_nLineWidth), facts.lineWidth);
    std::copy(std::begin(m_stemPoint), std::end(m_stemPoint), facts.stemPoint);
    std::copy(std::begin(m_nBracket), std::end(m_nBracket), facts.bracket);
    facts.musicFont = m_strMusicFont;
    return facts;
}

void CAppState::LoadMusicStyleByIndex(int index)
{
    // The name is the entry's first field, the one LoadMusicStyle looks the
    // style up by; the whole value of an entry with further fields would name
    // no section and match no entry.
    UseSettingsFile(1);
    std::string name = ReadSettingField("Styles", std::to_string(index + 1), 0, DefaultStyle, ',');
    UseSettingsFile(0);
    LoadMusicStyle(name);
}

#include "document/actions/PropertyActions.h"

#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"

#include <algorithm>
#include <utility>

namespace {

// Handles are reference counted, so swapping goes through copies.
void SwapFonts(CFontHandle& a, CFontHandle& b)
{
    CFontHandle t(a);
    a = b;
    b = t;
}

// The same font, also through two handles of equal records.
bool SameFont(const CFontHandle& a, const CFontHandle& b)
{
    if (a == b)
        return true;
    const CFontRecord* x = a.GetRecord();
    const CFontRecord* y = b.GetRecord();
    return x && y && *x == *y;
}

void PlaceAndFormat(CSystem* system)
{
    if (system) {
        system->PlaceStaves();
        system->Format();
    }
}

}  // namespace

// Voice settings.

CVoicePropertiesAction::CVoicePropertiesAction(Score& score, CVoice* voice)
    : m_score(score), m_voice(PathOf(score, voice))
{
    if (voice) {
        m_nLyricBaseline = int8_t(voice->GetLyricBaseline());
        m_nVerseDistance = int8_t(voice->GetVerseDistance());
        m_nStemMode = int8_t(voice->GetStemMode());
        m_lyricsFont = voice->GetLyricsFont();
    }
}

bool CVoicePropertiesAction::Redo(ScoreAddress&, bool)
{
    if (CVoice* voice = Resolve(m_score, m_voice)) {
        const int8_t baseline = int8_t(voice->GetLyricBaseline());
        const int8_t distance = int8_t(voice->GetVerseDistance());
        const int8_t stem = int8_t(voice->GetStemMode());
        voice->SetLyricBaseline(m_nLyricBaseline);
        voice->SetVerseDistance(m_nVerseDistance);
        voice->SetStemMode(m_nStemMode);
        m_nLyricBaseline = baseline;
        m_nVerseDistance = distance;
        m_nStemMode = stem;
        SwapFonts(m_lyricsFont, voice->GetLyricsFont());
    }
    PlaceAndFormat(Resolve(m_score, CSystemPath{m_voice.system}));
    RepaintAllViews(m_score);
    return true;
}

bool CVoicePropertiesAction::ChangesNothing() const
{
    const CVoice* voice = Resolve(m_score, m_voice);
    return voice && m_nLyricBaseline == int8_t(voice->GetLyricBaseline()) &&
           m_nVerseDistance == int8_t(voice->GetVerseDistance()) && m_nStemMode == int8_t(voice->GetStemMode()) &&
           SameFont(m_lyricsFont, voice->GetLyricsFont());
}

// Staff spacing.

CStaffSpacingAction::CStaffSpacingAction(Score& score, CStaff* staff, int spaceAbove, int spaceBelow, COLORREF color)
    : m_score(score), m_staff(PathOf(score, staff)), m_nAbove(spaceAbove), m_nBelow(spaceBelow), m_color(color)
{
}

bool CStaffSpacingAction::Redo(ScoreAddress&, bool last)
{
    if (CStaff* staff = Resolve(m_score, m_staff)) {
        const int above = staff->GetExtraAbove();
        const int below = staff->GetExtraBelow();
        const COLORREF color = staff->GetColor();
        staff->SetExtraSpaces(std::clamp(m_nAbove, 0, 100), std::clamp(m_nBelow, 0, 100));
        staff->SetColor(m_color);
        m_nAbove = above;
        m_nBelow = below;
        m_color = color;
        PlaceAndFormat(staff->GetOwner());
    }
    if (last) {
        m_score.LayoutPages(false);
        RepaintAllViews(m_score);
    }
    return true;
}

bool CStaffSpacingAction::ChangesNothing() const
{
    const CStaff* staff = Resolve(m_score, m_staff);
    return staff && m_nAbove == staff->GetExtraAbove() && m_nBelow == staff->GetExtraBelow() &&
           m_color == staff->GetColor();
}

// System settings.

namespace {
constexpr uint32_t SwappedSystemFlags = CSystem::FlagJustify | CSystem::FlagNewPage | CSystem::NamesMask;
}

CSystemPropertiesAction::CSystemPropertiesAction(Score& score, int systemIndex)
    : m_score(score), m_nSystem(systemIndex)
{
    if (CSystem* system = Resolve(score, CSystemPath{systemIndex})) {
        m_nFlags = system->GetFlags() & SwappedSystemFlags;
        m_nResetNumbering = system->IsNumberingReset() ? 1 : 0;
        m_nLeftMargin = system->GetLeftMargin();
        m_nBarCorrection = system->GetBarNumberCorrection();
        m_nBeamGrouping = system->GetBeamGrouping();
        m_color = system->GetColor();
        m_nTempo = system->GetTempo();
    }
}

bool CSystemPropertiesAction::Redo(ScoreAddress&, bool last)
{
    if (CSystem* system = Resolve(m_score, CSystemPath{m_nSystem})) {
        const uint32_t flags = system->GetFlags();
        system->SetFlags((flags & ~SwappedSystemFlags) | (m_nFlags & SwappedSystemFlags));
        m_nFlags = flags & SwappedSystemFlags;
        const bool reset = system->IsNumberingReset();
        system->SetNumberingReset(m_nResetNumbering != 0);
        m_nResetNumbering = reset ? 1 : 0;
        const int margin = system->GetLeftMargin();
        system->SetLeftMargin(m_nLeftMargin);
        m_nLeftMargin = margin;
        const int correction = system->GetBarNumberCorrection();
        system->SetBarNumberCorrection(m_nBarCorrection);
        m_nBarCorrection = correction;
        const int grouping = system->GetBeamGrouping();
        system->SetBeamGrouping(m_nBeamGrouping);
        m_nBeamGrouping = grouping;
        const COLORREF color = system->GetColor();
        system->SetColor(m_color);
        m_color = color;
        const int tempo = system->GetTempo();
        system->SetTempo(m_nTempo);
        m_nTempo = tempo;
        system->Format();
    }
    if (last) {
        m_score.RenumberBars();
        m_score.LayoutPages(false);
        RepaintAllViews(m_score);
    }
    return true;
}

bool CSystemPropertiesAction::ChangesNothing() const
{
    const CSystem* system = Resolve(m_score, CSystemPath{m_nSystem});
    return system && m_nFlags == (system->GetFlags() & SwappedSystemFlags) &&
           (m_nResetNumbering != 0) == system->IsNumberingReset() && m_nLeftMargin == system->GetLeftMargin() &&
           m_nBarCorrection == system->GetBarNumberCorrection() && m_nBeamGrouping == system->GetBeamGrouping() &&
           m_color == system->GetColor() && m_nTempo == system->GetTempo();
}

// Bar numbering.

CBarNumberingAction::CBarNumberingAction(Score& score) : m_score(score) {}

bool CBarNumberingAction::Redo(ScoreAddress&, bool last)
{
    std::swap(m_bShowBarNumbers, m_score.m_bShowBarNumbers);
    std::swap(m_nBarNumberFrame, m_score.m_nBarNumberFrame);
    std::swap(m_nBarNumberX, m_score.m_nBarNumberX);
    std::swap(m_nBarNumberY, m_score.m_nBarNumberY);
    SwapFonts(m_font, m_score.m_barNumberFont);
    if (last) {
        m_score.RenumberBars();
        RepaintAllViews(m_score);
    }
    return true;
}

bool CBarNumberingAction::ChangesNothing() const
{
    return m_bShowBarNumbers == m_score.m_bShowBarNumbers && m_nBarNumberFrame == m_score.m_nBarNumberFrame &&
           m_nBarNumberX == m_score.m_nBarNumberX && m_nBarNumberY == m_score.m_nBarNumberY &&
           SameFont(m_font, m_score.m_barNumberFont);
}

// Score layout.

CScoreLayoutAction::CScoreLayoutAction(Score& score) : m_score(score)
{
    const CTemplateSystem& t = score.GetTemplate();
    m_templateOptions[0] = t.m_nVertAdjust;
    m_templateOptions[1] = t.m_bRedundantKeys ? 1 : 0;
    m_templateOptions[2] = t.m_bModernDouble ? 1 : 0;
    m_templateOptions[3] = t.m_bSysSep ? 1 : 0;
    m_nRelativeSpacing = score.m_nRelativeSpacing;
    m_nSpacingStep = score.m_nSpacingStep;
    m_bMoveForGraphics = score.m_bMoveForGraphics;
    m_bCompression = score.m_bCompression;
    m_bMoveForLyrics = score.m_bMoveForLyrics;
    std::copy(std::begin(score.m_nBeamSlope), std::end(score.m_nBeamSlope), m_nBeamSlope);
}

bool CScoreLayoutAction::Redo(ScoreAddress&, bool)
{
    CTemplateSystem& t = m_score.GetTemplate();
    std::swap(m_templateOptions[0], t.m_nVertAdjust);
    auto swapFlag = [](uint8_t& held, bool& live) {
        const bool old = live;
        live = held != 0;
        held = old ? 1 : 0;
    };
    swapFlag(m_templateOptions[1], t.m_bRedundantKeys);
    swapFlag(m_templateOptions[2], t.m_bModernDouble);
    swapFlag(m_templateOptions[3], t.m_bSysSep);
    std::swap(m_nRelativeSpacing, m_score.m_nRelativeSpacing);
    std::swap(m_nSpacingStep, m_score.m_nSpacingStep);
    std::swap(m_bMoveForGraphics, m_score.m_bMoveForGraphics);
    std::swap(m_bCompression, m_score.m_bCompression);
    std::swap(m_bMoveForLyrics, m_score.m_bMoveForLyrics);
    for (int i = 0; i < 4; ++i)
        std::swap(m_nBeamSlope[i], m_score.m_nBeamSlope[i]);
    m_score.BuildSpacingTable();
    m_score.FormatSystems(0, m_score.GetSystemCount() - 1);
    m_score.LayoutPages(true);
    RepaintAllViews(m_score);
    return true;
}

bool CScoreLayoutAction::ChangesNothing() const
{
    const CTemplateSystem& t = m_score.GetTemplate();
    return m_templateOptions[0] == t.m_nVertAdjust && (m_templateOptions[1] != 0) == t.m_bRedundantKeys &&
           (m_templateOptions[2] != 0) == t.m_bModernDouble && (m_templateOptions[3] != 0) == t.m_bSysSep &&
           m_nRelativeSpacing == m_score.m_nRelativeSpacing && m_nSpacingStep == m_score.m_nSpacingStep &&
           m_bMoveForGraphics == m_score.m_bMoveForGraphics && m_bCompression == m_score.m_bCompression &&
           m_bMoveForLyrics == m_score.m_bMoveForLyrics &&
           std::equal(std::begin(m_nBeamSlope), std::end(m_nBeamSlope), std::begin(m_score.m_nBeamSlope));
}

// Information texts.

CScoreInfoAction::CScoreInfoAction(Score& score) : m_score(score) {}

bool CScoreInfoAction::Redo(ScoreAddress&, bool)
{
    std::swap(m_strReferences, m_score.m_strReferences);
    std::swap(m_strCommentary, m_score.m_strCommentary);
    std::swap(m_strAuthor, m_score.m_strAuthor);
    return true;
}

bool CScoreInfoAction::ChangesNothing() const
{
    return m_strReferences == m_score.m_strReferences && m_strCommentary == m_score.m_strCommentary &&
           m_strAuthor == m_score.m_strAuthor;
}

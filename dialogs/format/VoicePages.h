#pragma once
// The pages of the Format voice sheet: the stem direction of the marked
// voices, and the layout of their lyrics (font, distance of the first
// verse from the middle line, space between verses). Value holders; the
// mixed markers are -1 for the radios and 0x80000000 for the distances,
// and a font whose colour is the unset marker for the font.
#include "dialogs/PropertyPageX.h"
#include "model/fonts/FontRecord.h"
#include "resources/StringIds.h"

#include <climits>
#include <cstdint>

inline constexpr int IDD_PAGE_VOICE_STEMS = 331;
inline constexpr int IDD_PAGE_VOICE_LYRICS = 326;
inline constexpr int MixedSignedValue = INT32_MIN;

class CDlgPageVoiceStemDir : public CPropertyPageX {
public:
    CDlgPageVoiceStemDir();

    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    int m_nStemDirection = -1;  // 0 up, 1 by context, 2 down; -1 mixed
};

class CDlgPageVoiceLyrics : public CPropertyPageX {
public:
    CDlgPageVoiceLyrics();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CFontRecord m_font;
    int m_nFirstVerseDistance = 0;  // -50..100 stave line gaps; mixed empty
    int m_nVerseDistance = 0;       // -50..50
};

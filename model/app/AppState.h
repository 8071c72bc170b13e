#pragma once
// The application's plain state that the model, the documents, the dialogs
// and playback read: the settings they draw, save and play with, the note
// value of entry, the metrics of the music-symbol style in use. The
// application object of the shell is this state together with its commands,
// windows and start-up; every part below the shell reaches the state
// through GetAppState().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Color.h"

// Where a stem meets a note head, in 1/256 of the line spacing.
struct CStemPoint {
    int32_t xStemDown = 0;
    int32_t yStemDown = -43;
    int32_t xStemUp = 307;
    int32_t yStemUp = 43;
    bool operator==(const CStemPoint&) const = default;
};

// What the loaded music-symbol style gives a system's layout and drawing:
// a document compares two of them to know whether a format it made still
// holds.
struct CStyleFacts {
    int32_t noteSpace[3];
    int32_t headWidth[4];
    int32_t lineWidth[2];
    CStemPoint stemPoint[2];
    int32_t bracket[18];
    std::string musicFont;
    bool operator==(const CStyleFacts&) const = default;
};

// The seven display colours, in this order: margins in page layout view,
// inactive voices, correct automatic barlines, incorrect automatic barlines,
// irregular division (tuplets), invisible notes and rests, cross hair.
constexpr int DisplayColorCount = 7;
extern COLORREF g_DisplayColors[DisplayColorCount];
constexpr COLORREF DefaultDisplayColors[DisplayColorCount] = {
    RGB(192, 192, 192), RGB(224, 224, 224), RGB(0, 128, 0), RGB(255, 0, 0),
    RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(0, 192, 64),
};

// Values that belong to the same settings (section Sound and General/Smooth).
constexpr int BlackKeyCount = 5;
extern int g_bSharpSpelling[BlackKeyCount];  // Sound/Sharp: 1 = sharp, 0 = flat
extern int g_nSmoothDark;              // General/Smooth field 2
extern int g_nSmoothLight;             // General/Smooth field 3

class CAppState {
public:
    CAppState();
    ~CAppState();
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

    // The music-symbol style (defined with the music font).
    void LoadMusicStyle(const std::string& name);
    void LoadMusicStyleByIndex(int index);
    CStyleFacts GetStyleFacts() const;

    // Where a field is a setting, the start-up fills it; the initial values
    // below stand until then.
    std::vector<std::string> m_spellFrom;
    std::vector<std::string> m_spellTo;
    int32_t m_nNoteSpace[3] = {64, 30, 43};
    // Style metrics of the loaded music-symbol style (1/256 line spacing).
    int32_t m_nHeadWidth[4] = {512, 384, 307, 307};  // breve, whole, half, shorter
    int32_t m_nLineWidth[2] = {24, 24};              // chord lines, staff lines
    CStemPoint m_stemPoint[2];                       // half notes, every other value
    int32_t m_nBracket[18] = {-16, -16, 8, 1, -24, -16, 8, -16, 30,
                              -32, 40, -48, 30, -32, 8, -4, -24, -4};
    int m_nStyle = 0;
    std::string m_strMusicFont = "Melvora3";
    int m_nNoteValue = 2;         // -1 breve, 0 whole ... 7 1/128
    bool m_bDurationKeysAlt = false;
    bool m_bSmoothBeams = true;
    bool m_bSmoothSlurs = true;
    std::string m_strChannels = "1111111112111111";
    int m_nChannelCount = 15;
    uint8_t m_nChannelList[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 0};
    int m_nMelodicChannel = 0;
    int m_nPercussionChannel = 9;
    bool m_bRepeat = true;
    int m_nMainVolume = 127;
    COLORREF (&m_color)[DisplayColorCount] = g_DisplayColors;
    bool m_bBrightLines = true;
    bool m_bWmfLines = false;
    bool m_bWmfFullSize = false;
    bool m_bWmfClip = false;
    bool m_bRenderingMetafile = false;
    bool m_bWmfLinesActive = false;
    std::string m_strProgramDir;  // with a trailing '/'
    std::string m_strScorePath;
    bool m_bBackup = true;
    bool m_bAutoBackup = true;
    int m_nAutoBackupMinutes = 1;
    int m_nUndoDepth = 100;
    // The user locale's decimal and thousands separators (Windows-1252),
    // read at start-up; 0 until then. Length and number fields of the
    // dialogs read and write decimals with the decimal separator.
    char m_decimalChar = 0;
    char m_thousandChar = 0;

private:
    CAppState* m_pPreviousState = nullptr;
};

// The state in force: the most recently constructed CAppState that still
// lives. When none lives, the fallback installed by the application object
// makes its default instance; without one, a default state is made on first
// use.
CAppState& GetAppState();
void SetAppStateFallback(CAppState& (*fallback)());

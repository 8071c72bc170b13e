#pragma once
// The "Sound" card of the Options sheet: a page holding a sheet of its own
// with the pages Output, Audible note entry, Input and Metronome. Value
// holders: the opener fills their members and reads them after OK.
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"

#include <array>
#include <string>

inline constexpr int IDD_SOUND_FRAME = 348;
inline constexpr int IDD_SOUND_OUTPUT = 349;
inline constexpr int IDD_SOUND_INPUT = 350;
inline constexpr int IDD_SOUND_METRONOME = 351;
inline constexpr int IDD_SOUND_PLAYBACK = 352;

// The cells of the channel strip: width for a strip of the given width.
int ChannelCellWidth(int stripWidth);
// The next use of a channel: '0' -> '1' -> '2' -> '0'.
char NextChannelUse(char use);

class CDlgPageSoundOutput : public CPropertyPageX {
public:
    CDlgPageSoundOutput();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // A click on the channel strip at (x, y) of the strip.
    void OnStripClick(int x, int y);
    // The strip as drawn now.
    QImage RenderStrip() const;

    int m_nDevice = 0;       // combo index: 0 MIDI mapper, n device n - 1
    int m_nDelay = 0;        // ms, 0 ... 5000
    int m_bRepeat = 1;
    int m_nVolume = 127;     // -1 empty
    std::string m_strChannels = "1111111112111111";
};

class CDlgPageSoundPlayback : public CPropertyPageX {
public:
    CDlgPageSoundPlayback();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOtherSound();

    int m_nMode = -1;       // 0 not played, 1 the stave's sound, 2 the standard sound
    int m_nProgram = 0;
    int m_nVelocity = 80;   // -1 empty
};

class CDlgPageSoundInput : public CPropertyPageX {
public:
    CDlgPageSoundInput();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ToggleKey(int key);
    void SetSpellings(const std::array<int, 5>& sharps);

    int m_nDevice = -1;
    int m_bMidiThru = 1;
    std::array<int, 5> m_sharps{1, 1, 1, 1, 1};  // C#/Db ... A#/Bb: 1 sharp
};

class CDlgPageSoundMetronome : public CPropertyPageX {
public:
    CDlgPageSoundMetronome();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Test 1501 (first) or 1502 (other beats): the key 35 + index.
    void OnTest(int which);

    int m_nFirst = -1;   // the key is 35 + index
    int m_nOther = -1;
};

class CDlgPageSoundFrame : public CPropertyPageX {
public:
    CDlgPageSoundFrame();
    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    // The nested sheet's page at the opening (and the one shown last).
    int m_nStartPage = 0;
    CDlgPageSoundOutput m_output;
    CDlgPageSoundPlayback m_playback;
    CDlgPageSoundInput m_input;
    CDlgPageSoundMetronome m_metronome;
    CPropertySheetX m_sheet;
};

#pragma once
// "Sound" of the stave-template sheet: MIDI program, percussion, sound
// map, channel, volume and transposition of the selected staves, with the
// listen buttons. A value holder; the opener fills it from the stave
// templates (-1 or the mixed state where they differ) and reads it back.
#include "dialogs/PropertyPageX.h"
#include "dialogs/TriStateButton.h"
#include "model/templates/InstrumentSet.h"

#include <functional>

inline constexpr int IDD_STAVE_SOUND = 153;

class CDlgPageSound : public CPropertyPageX {
public:
    CDlgPageSound();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The handlers.
    void OnInstrumentSelected();
    void OnOtherSound();
    void OnPercussion();
    void OnTransposition();
    void OnTune();
    void OnListen(int n);
    void UpdateListenButtons();
    void FillInstruments();

    // Transposition of t semitones as direction, octaves and interval, and
    // back.
    void SetTransposition(int semitones);
    int GetTransposition() const;

    int m_nDirection = 1;   // 0 up, 1 none, 2 down; -1 none checked (staves differ)
    int m_nOctaves = 0;
    int m_nInterval = -1;   // 0-11 = 1-12 semitones
    int m_nChannel = -1;    // 0 automatic, 1-16
    CTriStateButton m_percussion;
    bool m_bSoundMapEnabled = true;
    CInstrumentSet m_instruments;
    int m_nProgram = 0;
    int m_nVolume = -1;
    // "Sound re-routing...": the owner view's sound map editor, told
    // whether the staves are not percussion staves.
    std::function<void(bool notPercussion)> m_editSoundMap;
};

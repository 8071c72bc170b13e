#pragma once
// "Voice": the voices of the staff at the cursor with their stem
// directions; the user picks the active voice and its direction and adds
// voices over or under it (the list holds at most six). The opener
// inserts the new voices at the recorded positions, in the order of
// adding.
#include "dialogs/DialogX.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int IDD_INSERT_VOICE = 224;

class CInsertVoiceDialog : public CDialogX {
public:
    static constexpr int MaxVoices = 16;
    static constexpr int MaxLines = 6;

    explicit CInsertVoiceDialog(QWidget* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    int m_nVoiceCount = 1;
    int m_nActiveVoice = 0;
    // 1 upper voice, -1 lower voice, 0 main voice.
    std::array<int8_t, MaxVoices> m_directions{};
    int m_nNewVoiceCount = 0;
    std::array<uint8_t, MaxVoices> m_newVoicePositions{};

    // The handlers, as the controls call them.
    void OnSelectionChange();
    void OnDirection(int direction);  // radios: 1, 0, -1
    void AddVoice(bool over);

    static std::string DirectionName(int direction);

private:
    void UpdateDisplay();
    int LineCount() const;
};

#pragma once
// "Quantizing options": the note value of a metronome beat, the shortest
// intended note value, lengthening, the time adjustment and legato, as
// combo indexes (-1 = no choice) and a check box.
#include "dialogs/DialogX.h"

inline constexpr int IDD_QUANTIZE_OPTIONS = 280;

class CQuantizeOptionsDialog : public CDialogX {
public:
    explicit CQuantizeOptionsDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nTickValue = -1;
    int m_nMinimumValue = -1;
    int m_bOverwriteRests = -1;
    int m_nLengthen = -1;
    int m_nAdjustPlus5 = -1;
};

// The texts of the lengthen (0 ... 1 in tenths) and adjust (-0.5 ... 0.5)
// lists with the user's decimal separator.
std::string LengthenEntry(int index, char separator);
std::string AdjustEntry(int index, char separator);

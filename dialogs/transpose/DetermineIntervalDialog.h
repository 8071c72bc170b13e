#pragma once
// "Determine interval": the interval between a source key and a target key,
// up or down, as semitones (chromatic) or as a diatonic interval.
#include "dialogs/DialogX.h"
#include "model/pitch/Interval.h"

constexpr int IDD_DETERMINE_INTERVAL = 298;

class CDetermineIntervalDialog : public CDialogX {
public:
    static constexpr int IdSourceMajor = 1601, IdSourceMinor = 1602, IdSourceSigns = 1603;
    static constexpr int IdTargetMajor = 1604, IdTargetMinor = 1605, IdTargetSigns = 1606;
    static constexpr int IdUp = 1401, IdResult = 1801;

    explicit CDetermineIntervalDialog(QWidget* parent) : CDialogX(IDD_DETERMINE_INTERVAL, parent) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Key indexes 0 (seven sharps) ... 14 (seven flats): the key byte is
    // 14 - index.
    int m_nSource = 7;
    int m_nTarget = 7;
    int m_nDirection = 0;  // 0 up, 1 down
    CInterval m_interval;  // the diatonic result
    int m_nSemitones = 0;  // the chromatic result, 1-12
    bool m_bChromatic = true;

    // Reads the controls and shows the interval.
    void Compute();

private:
    void OnGroupChanged(bool target, int combo);
};

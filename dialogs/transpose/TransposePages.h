#pragma once
// The pages of the transposition wizard: step 1 chooses the type, step 2 the
// interval on a grid of qualities, semitones and degrees, or for a diatonic
// move the number of scale degrees.
#include "dialogs/PropertyPageX.h"
#include "dialogs/transpose/TransposeState.h"
#include "model/codes/Key.h"

#include <vector>

class QAbstractButton;

constexpr int IDD_TRANSPOSE_TYPE = 172;
constexpr int IDD_TRANSPOSE_INTERVAL = 173;
constexpr int IDD_TRANSPOSE_DIATONIC = 174;

class CDlgPageTranspType : public CPropertyPageX {
public:
    CDlgPageTranspType() : CPropertyPageX(IDD_TRANSPOSE_TYPE, 0) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

    int m_nType = -1;
    int m_nKeyChangeOption = -1;
    int m_nPlainOption = -1;

private:
    // Next's part: the modes of the second step from the choices.
    void TakeModes();
};

// The interval cells of the grid: quality, semitones, steps.
struct CIntervalCell {
    int quality, semitones, steps;
};
extern const CIntervalCell IntervalCells[26];
// The cell of a semitone count, and of steps with a quality.
int CellOfSemitones(int semitones);
int CellOfStepsAndQuality(int steps, int quality);

class CDlgPageTranspInterval : public CPropertyPageX {
public:
    static constexpr int FirstCell = 1401, FirstQuality = 1427, FirstSemitone = 1432, FirstDegree = 1445;
    static constexpr int IdUp = 1453, IdDown = 1454, FirstOctave = 1455, IdDetermine = 1501;

    CDlgPageTranspInterval() : CPropertyPageX(IDD_TRANSPOSE_INTERVAL, 0) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnSetActive() override;

    int m_nCell = -1;
    int m_nSemitones = -1;
    int m_nQuality = -1;
    int m_nSteps = -1;
    int m_nDirection = -1;
    int m_nOctaves = -1;
    // The key at the start of the selection: where Determine starts.
    CKey m_key{CKey::CMajor};

    // The grid's measure: column width, row height and origin in pixels.
    int m_cw = 0, m_rh = 0, m_x0 = 0, m_y0 = 0;

    // Button handlers, as a click runs them.
    void OnCellClicked(int cell);
    void OnSemitoneClicked(int semitones);
    void OnQualityClicked(int quality);
    void OnDegreeClicked(int steps);
    void OnDetermine();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void TakeCell();
    void EnableGrid();
    std::vector<QAbstractButton*> m_semitoneButtons, m_qualityButtons, m_degreeButtons;
};

class CDlgPageDiatonicShift : public CPropertyPageX {
public:
    CDlgPageDiatonicShift() : CPropertyPageX(IDD_TRANSPOSE_DIATONIC, 0) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnSetActive() override;
    // Back goes to step 1, past the interval page before it in the sheet.
    int OnWizardBack() override { return IDD_TRANSPOSE_TYPE; }

    int m_nDirection = -1;
    int m_nDegree = -1;
};

// Builds the wizard with the three pages from the choices and the key at
// the start of the selection, runs it and puts the pages' choices back:
// ID_WIZFINISH, TransposeAdjustOnly, or IDCANCEL (choices unchanged).
int RunTransposeWizard(CTransposeChoices& choices, CKey key, QWidget* parent);

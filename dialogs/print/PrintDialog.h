#pragma once
// The program's print dialog: the printer (or a PDF file), the page range,
// the printer's own copies, and what the program adds: copies it makes
// itself when the printer cannot, a page subset (all, odd or even pages),
// reverse order, and the two sides of manual two-sided printing prepared
// from how the printer takes and delivers the paper ("Printer operation",
// kept in the settings General/Printer).
#include "dialogs/DialogX.h"
#include "resources/StringIds.h"

#include <QTimer>

#include <string>
#include <vector>

inline constexpr int IDD_PRINT = 1538;
inline constexpr int IDD_PRINTER_OPERATION = 428;

// One printer the dialog offers.
struct CPrinterEntry {
    std::string name;          // the system's name (Windows-1252); the PDF entry's text for a file
    bool pdf = false;          // writes a PDF file
    bool makesCopies = false;  // the driver makes copies itself
};

// The system's printers, the default first, then the PDF file.
std::vector<CPrinterEntry> AvailablePrinters();

class CPrinterOperationDialog : public CDialogX {
public:
    explicit CPrinterOperationDialog(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nEntry = -1;  // 0 the side facing down is printed on, 1 the side facing up
    int m_nExit = -1;   // 0 the printed side emerges face down, 1 face up
};

class CMyPrintDialog : public CDialogX {
public:
    static constexpr int MaxProgramCopies = 99;

    explicit CMyPrintDialog(QWidget* parent = nullptr);
    ~CMyPrintDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The copies rule, as every tick of the 100 ms timer runs it: while the
    // printer makes copies, the program's copies are off at "1"; otherwise
    // they are kept within 1..99.
    void ApplyCopiesRule();
    // "Printer operation...", "1. Side", "2. Side".
    void OnPrinterOperation();
    void OnFirstSide();
    void OnSecondSide();
    // The chosen printer changed: the system's copies follow it.
    void OnPrinterChanged();
    const QTimer& CopiesTimer() const { return m_timer; }

    // General/Printer fields 0 and 1.
    bool m_bEntryFaceUp = false;
    bool m_bExitFaceUp = false;
    int m_bReverse = 0;
    int m_nPageChoice = -1;       // 0 all, 1 odd, 2 even pages
    int m_nProgramCopies = 1;

    // The system's part.
    std::vector<CPrinterEntry> m_printers;  // filled by the constructor; tests may replace it
    int m_nPrinter = 0;           // index in m_printers
    std::string m_strFileName;    // the PDF file
    int m_nRange = 0;             // 0 all pages, 1 the pages from .. to
    int m_nFromPage = 1;
    int m_nToPage = 1;
    int m_nMinPage = 1;
    int m_nMaxPage = 1;
    int m_nCopies = 1;            // copies the printer makes
    int m_bCollate = 0;

protected:
    // The copies timer runs while the dialog is open.
    void hideEvent(QHideEvent* event) override;

private:
    void SetSides(int reverse, int pageChoice);

    QTimer m_timer;
};

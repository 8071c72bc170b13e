#pragma once
// The print loop of a view and what it carries from page to page, as the
// framework's printing does: the view prepares (the print dialog runs
// there), a printer context is made, then begin, one OnPrepareDC and OnPrint
// per page of the loop's range, and end.
#include <functional>
#include <string>

class CDC;
class CPrinterPageSource;
class QPrinter;
class Score;
class ScoreView;

struct CPrintInfo {
    // Print without a dialog: the whole range (the shell's print commands).
    bool m_bDirect = false;
    // The page range of the loop (1-based); the dialog's choice narrows
    // from and to within min and max.
    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 0xFFFF;
    unsigned m_nFromPage = 1;
    unsigned m_nToPage = 0xFFFF;
    // The page the loop is printing.
    unsigned m_nCurPage = 1;
    // A hook may end the loop early.
    bool m_bContinuePrinting = true;
    // The print dialog's choices: pages 0 all, 1 odd, 2 even; reverse
    // order; program copies (each page that many times in a row).
    int m_nPageChoice = 0;
    bool m_bReverse = false;
    int m_nCopies = 1;
    // The printer the pages go to, for the document's page metrics; null:
    // the default printer.
    const CPrinterPageSource* m_pPrinter = nullptr;
    // The printer a print dialog sets up (its choice of printer or file,
    // its copies); null when there is none to set up.
    QPrinter* m_pQtPrinter = nullptr;

    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    unsigned GetFromPage() const { return m_nFromPage; }
    unsigned GetToPage() const { return m_nToPage; }
};

// The program's print dialog: shown with min and max set, it leaves the
// chosen range and choices in the info; false when cancelled. The dialog
// code installs it; without one only direct printing prints.
using PrintDialogHook = std::function<bool(CPrintInfo& info)>;
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);

// The framework's preparation: the dialog unless direct; then from and to
// lie within min and max. False when cancelled or the range is empty.
bool DoPreparePrinting(CPrintInfo& info);

// The whole loop on a printer context that has not started its document.
// False when the preparation printed nothing or the printer failed.
bool RunPrintLoop(ScoreView& view, CDC& dc, CPrintInfo& info, const std::string& documentName);
// The loop after a preparation that succeeded (OnPreparePrinting), for a
// caller whose printer context can only be made once the dialog chose.
bool RunPreparedPrintLoop(ScoreView& view, CDC& dc, CPrintInfo& info, const std::string& documentName);

// File/Print: the print dialog chooses the printer (or a PDF file), the
// pages and the copies, then the pages print. False when cancelled or the
// printer failed.
bool PrintViewWithDialog(ScoreView& view);
// The same for a score whatever window shows it: through one of its score
// views, or one made for the print when none shows it.
bool PrintScoreWithDialog(Score& score);

// Prints the view's document on a Qt printer without a dialog: the printer
// name "PDF" with a port writes the PDF file the port names, another name
// selects that printer, none the default one. A printer that is not there
// or fails at any step is reported in a message box with the reason; a
// file that was at the port's path then stays as it was. The PDF file is
// written without a printer object (no print system is asked), unless
// PdfThroughPrinter: then through Qt's PDF printer, as a comparison.
bool PrintViewDirect(ScoreView& view, const std::string& printerName, const std::string& portName);
// Whether PDF files go through Qt's PDF printer: the environment variable
// MELVORA_PDF_THROUGH_PRINTER set to anything but 0.
bool PdfThroughPrinter();
// The same printer set-up for a caller that brings its own QPrinter; false
// when the named or default printer is not there.
bool SetUpPrinter(QPrinter& printer, const std::string& printerName, const std::string& portName, bool landscape);

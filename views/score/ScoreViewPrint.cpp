// Printing of the score view: one document page per sheet at 100 %, program
// copies and one side of two-sided printing made by translating the print
// loop's page counter, and the loop itself over a printer context.
#include "views/score/ScoreViewPrint.h"

#include "document/PageMetrics.h"
#include "platform/dc/DC.h"
#include "platform/dc/PdfFileProvider.h"
#include "platform/ui/MessageBox.h"
#include "views/score/ScoreView.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// One print job at a time, for the whole program.
struct PrintState {
    int copies = 1;
    int step = 1;
    int start = 0;
    std::optional<CViewMapping> savedMapping;
};

PrintState& State()
{
    static PrintState state;
    return state;
}

PrintDialogHook& DialogHook()
{
    static PrintDialogHook hook;
    return hook;
}

}  // namespace

PrintDialogHook SetPrintDialogHook(PrintDialogHook hook)
{
    PrintDialogHook previous = std::move(DialogHook());
    DialogHook() = std::move(hook);
    return previous;
}

bool DoPreparePrinting(CPrintInfo& info)
{
    if (info.m_bDirect) {
        info.m_nFromPage = info.m_nMinPage;
        info.m_nToPage = info.m_nMaxPage;
    } else {
        if (!DialogHook() || !DialogHook()(info))
            return false;
        // The dialog may hand back any numbers: keep them inside the range.
        info.m_nFromPage = std::clamp(info.m_nFromPage, info.m_nMinPage, info.m_nMaxPage);
        info.m_nToPage = std::clamp(info.m_nToPage, info.m_nMinPage, info.m_nMaxPage);
    }
    return info.m_nMinPage <= info.m_nMaxPage && info.m_nFromPage <= info.m_nToPage;
}

bool ScoreView::OnPreparePrinting(CPrintInfo* info)
{
    const Score* score = GetScore();
    if (!info || !score)
        return false;
    PrintState& state = State();
    state.copies = 1;
    state.step = 1;
    state.start = 0;
    info->m_nPageChoice = 0;
    info->m_bReverse = false;
    info->m_nCopies = 1;
    const int pages = int(score->GetPageCount());
    if (pages < 1)
        return false;
    info->SetMinPage(1);
    info->SetMaxPage(unsigned(pages));
    if (!DoPreparePrinting(*info))
        return false;

    int copies = std::max(1, info->m_nCopies);
    int from = int(info->GetFromPage());
    int to = int(info->GetToPage());
    if (info->m_nPageChoice == 1 || info->m_nPageChoice == 2) {
        // Two sides and copies do not combine: the side's range counts
        // sheets, not copies, so the copies would reach past the document.
        copies = 1;
        const int p = info->m_nPageChoice == 1 ? 0 : 1;
        if (from % 2 == p)
            ++from;
        if (to % 2 == p)
            --to;
        if (from > to)
            return false;
        info->SetMinPage(1);
        info->SetMaxPage(unsigned((to - from) / 2 + 1));
        info->m_nFromPage = 1;
        info->m_nToPage = info->GetMaxPage();
        if (info->m_bReverse) {
            state.start = to + 2;
            state.step = -2;
        } else {
            state.start = from - 2;
            state.step = 2;
        }
    } else if (copies > 1) {
        info->m_nFromPage = unsigned(from * copies);
        info->m_nToPage = unsigned((to + 1) * copies - 1);
        info->SetMinPage(info->m_nFromPage);
        info->SetMaxPage(info->m_nToPage);
    }
    state.copies = copies;
    return true;
}

int ScoreView::GetPrintPageOf(unsigned loopPage) const
{
    const PrintState& state = State();
    const int page = (int(loopPage) * state.step + state.start) / std::max(1, state.copies) - 1;
    const Score* score = GetScore();
    if (!score || page < 0 || page >= int(score->GetPageCount()))
        return -1;
    return page;
}

void ScoreView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    State().savedMapping = GetMapping();
    GetMapping().SetZoom(dc, 10000);
    GetMapping().SetOrigin(0, 0);
    if (Score* score = GetScore())
        score->UpdatePageMetrics(info ? info->m_pPrinter : nullptr);
}

void ScoreView::OnPrint(CDC* dc, CPrintInfo* info)
{
    Score* score = GetScore();
    if (!dc || !info || !score)
        return;
    const int page = GetPrintPageOf(info->m_nCurPage);
    Score::SetPrintedPage(page);
    if (page < 0)
        return;
    // The printer's origin is the corner of its printable area; the page's
    // margins are measured from there.
    const CPoint position = score->GetPagePosition(page);
    GetMapping().SetOrigin(position.x - score->GetPrinterLeftMargin(), position.y - score->GetPrinterTopMargin());
    OnDraw(dc);
}

void ScoreView::OnEndPrinting(CDC*, CPrintInfo*)
{
    PrintState& state = State();
    if (state.savedMapping)
        GetMapping() = *state.savedMapping;
    state.savedMapping.reset();
    state.copies = 1;
    state.step = 1;
    state.start = 0;
    Score::SetPrintedPage(-1);
}

bool RunPrintLoop(ScoreView& view, CDC& dc, CPrintInfo& info, const std::string& documentName)
{
    if (!view.OnPreparePrinting(&info))
        return false;
    return RunPreparedPrintLoop(view, dc, info, documentName);
}

bool RunPreparedPrintLoop(ScoreView& view, CDC& dc, CPrintInfo& info, const std::string& documentName)
{
    view.OnBeginPrinting(&dc, &info);
    bool ok = dc.StartDoc(documentName);
    for (unsigned n = info.GetFromPage(); ok && n <= info.GetToPage() && info.m_bContinuePrinting; ++n) {
        info.m_nCurPage = n;
        view.OnPrepareDC(&dc, &info);
        // A page outside the document takes no sheet.
        if (view.GetPrintPageOf(n) < 0)
            continue;
        ok = dc.StartPage();
        if (!ok)
            break;
        view.OnPrint(&dc, &info);
        ok = dc.EndPage();
    }
    if (ok)
        ok = dc.EndDoc();
    else
        dc.AbortDoc();
    view.OnEndPrinting(&dc, &info);
    return ok;
}

bool SetUpPrinter(QPrinter& printer, const std::string& printerName, const std::string& portName, bool landscape)
{
    if (printerName == "PDF" && !portName.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(portName));
    } else if (!printerName.empty()) {
        const QString name = QString::fromLocal8Bit(printerName);
        if (QPrinterInfo::printerInfo(name).isNull())
            return false;
        printer.setPrinterName(name);
        if (!printer.isValid())
            return false;
        // A port names a file to print into, as a print-to-file port does.
        if (!portName.empty())
            printer.setOutputFileName(QString::fromLocal8Bit(portName));
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        return false;
    }
    printer.setFullPage(false);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The painting area is the printable area the document measures.
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer.setPageLayout(layout);
    return true;
}

bool PdfThroughPrinter()
{
    const char* value = std::getenv("MELVORA_PDF_THROUGH_PRINTER");
    return value && *value && std::string(value) != "0";
}

bool PrintViewDirect(ScoreView& view, const std::string& printerName, const std::string& portName)
{
    Score* score = view.GetScore();
    if (!score)
        return false;
    // A print that fails says why, as a save does.
    auto fail = [](const std::string& reason) {
        ShowMessageBox("The score could not be printed.\n" + reason, MB_OK | MB_ICONSTOP);
        return false;
    };
    // A score can open and still hold nothing to put on paper (a damaged
    // count, a body of another revision); the shell's print commands have
    // nobody to see that but through this message.
    if (score->GetPageCount() < 1)
        return fail("The score holds no systems to print.");
    if (printerName == "PDF" && !portName.empty() && !PdfThroughPrinter()) {
        // A PDF file needs no printer: the same pages, written directly.
        const bool landscape = score->IsLandscape();
        CPageLayoutSource source(PdfFilePageLayout(landscape), PdfFileDpi);
        CPrintInfo info;
        info.m_bDirect = true;
        info.m_pPrinter = &source;
        CPdfFileDC dc(portName, landscape);
        if (RunPrintLoop(view, dc, info, score->GetTitle()))
            return true;
        const std::string reason = dc.GetFailureReason();
        return reason.empty() ? false : fail(reason);
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(printer, printerName, portName, score->IsLandscape()))
        return fail(printerName.empty() ? std::string("There is no printer.")
                                        : "The printer \"" + printerName + "\" is not available.");
    CQtPrinterSource source(printer);
    CPrintInfo info;
    info.m_bDirect = true;
    info.m_pPrinter = &source;
    CPrinterDC dc(printer);
    if (RunPrintLoop(view, dc, info, score->GetTitle()))
        return true;
    const std::string reason = dc.GetFailureReason();
    // Without a reason the loop printed nothing on purpose (no pages).
    return reason.empty() ? false : fail(reason);
}

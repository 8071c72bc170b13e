#include "views/score/ScoreViewPrintDialog.h"

#include "dialogs/print/PrintDialog.h"
#include "document/PageMetrics.h"
#include "document/Score.h"
#include "platform/dc/DC.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "views/MapView.h"
#include "views/score/ScoreView.h"
#include "views/score/ScoreViewPrint.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace {

bool RunPrintDialog(CPrintInfo& info)
{
    CMapView* active = CMapView::FindActiveView();
    CMyPrintDialog dialog(active ? active->window() : nullptr);
    dialog.m_nMinPage = int(info.GetMinPage());
    dialog.m_nMaxPage = int(info.GetMaxPage());
    dialog.m_nFromPage = int(info.GetMinPage());
    dialog.m_nToPage = int(info.GetMaxPage());
    // Every print starts at all pages in normal order.
    dialog.m_nPageChoice = 0;
    dialog.m_bReverse = 0;
    // The application's printer first.
    const std::string current = GetSystemPrinterSource().GetPrinterName();
    for (size_t i = 0; i < dialog.m_printers.size(); ++i)
        if (!dialog.m_printers[i].pdf && dialog.m_printers[i].name == current)
            dialog.m_nPrinter = int(i);
    // The PDF file beside the score's file, or in the home folder for a
    // score not saved yet.
    // Whichever window of the score is active: the template-system window
    // prints the score too.
    if (active)
        if (const auto* score = dynamic_cast<const Score*>(active->GetMapDocument())) {
            const std::filesystem::path file(score->GetPathName());
            const std::filesystem::path folder =
                file.has_parent_path() ? file.parent_path() : std::filesystem::path(QDir::homePath().toStdString());
            const std::string name = file.has_filename() ? file.stem().string() : score->GetTitle();
            dialog.m_strFileName = (folder / (name + ".pdf")).string();
        }
    if (dialog.DoModal() != IDOK)
        return false;

    info.m_nPageChoice = std::clamp(dialog.m_nPageChoice, 0, 2);
    info.m_bReverse = dialog.m_bReverse != 0;
    info.m_nCopies = std::clamp(dialog.m_nProgramCopies, 1, CMyPrintDialog::MaxProgramCopies);
    if (dialog.m_nRange == 1) {
        info.m_nFromPage = unsigned(dialog.m_nFromPage);
        info.m_nToPage = unsigned(dialog.m_nToPage);
    } else {
        info.m_nFromPage = info.GetMinPage();
        info.m_nToPage = info.GetMaxPage();
    }
    if (dialog.m_nPrinter < 0 || dialog.m_nPrinter >= int(dialog.m_printers.size()))
        return false;
    const CPrinterEntry& chosen = dialog.m_printers[size_t(dialog.m_nPrinter)];
    if (QPrinter* printer = info.m_pQtPrinter) {
        const bool landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
        const bool ready = chosen.pdf ? SetUpPrinter(*printer, "PDF", dialog.m_strFileName, landscape)
                                      : SetUpPrinter(*printer, chosen.name, std::string(), landscape);
        if (!ready)
            return false;
        if (chosen.makesCopies) {
            printer->setCopyCount(std::max(1, dialog.m_nCopies));
            printer->setCollateCopies(dialog.m_bCollate != 0);
        }
    }
    if (!chosen.pdf)
        GetSystemPrinterSource().SetPrinterName(chosen.name);
    return true;
}

}  // namespace

void InstallPrintDialog()
{
    SetPrintDialogHook(RunPrintDialog);
}

bool PrintViewWithDialog(ScoreView& view)
{
    Score* score = view.GetScore();
    if (!score)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(score->IsLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    CPrintInfo info;
    info.m_pQtPrinter = &printer;
    // The dialog sets the printer up; its context is made after it.
    if (!view.OnPreparePrinting(&info))
        return false;
    CQtPrinterSource source(printer);
    info.m_pPrinter = &source;
    CPrinterDC dc(printer);
    return RunPreparedPrintLoop(view, dc, info, score->GetTitle());
}

bool PrintScoreWithDialog(Score& score)
{
    for (CDocumentView* v : score.GetViews())
        if (auto* view = dynamic_cast<ScoreView*>(v))
            return PrintViewWithDialog(*view);
    // A window without pages (the template system) prints through a score
    // view of its own that is never shown; it leaves the document with its
    // end.
    ScoreView printing;
    score.AddView(printing);
    printing.OnInitialUpdate();
    return PrintViewWithDialog(printing);
}

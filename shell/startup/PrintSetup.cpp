#include "shell/startup/PrintSetup.h"

#include "dialogs/CommonDialogs.h"
#include "document/PageMetrics.h"
#include "document/Score.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "views/score/ScoreView.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

void RunPrintSetupCommand(CMainApp& app)
{
    CSystemPrinterSource& setup = GetSystemPrinterSource();
    CMainFrame* frame = CMainFrame::Instance();
    auto* view = frame ? dynamic_cast<ScoreView*>(frame->FindActiveView()) : nullptr;
    Score* active = view ? view->GetScore() : nullptr;
    if (active)
        setup.SetLandscape(active->IsLandscape());

    QPrinter printer(QPrinter::HighResolution);
    const QPrinterInfo chosen = setup.GetPrinterName().empty()
                                    ? QPrinterInfo::defaultPrinter()
                                    : QPrinterInfo::printerInfo(QString::fromStdString(setup.GetPrinterName()));
    if (!chosen.isNull())
        printer.setPrinterName(chosen.printerName());
    else
        printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(setup.IsLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer, frame);
    if (!RunCommonDialog(dialog) || !active)
        return;
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    active->SetLandscape(landscape);
    if (app.m_pScoreTemplate)
        for (Score* other : app.m_pScoreTemplate->GetDocuments())
            if (other != active)
                other->SetLandscape(other->IsLandscape());
    setup.SetLandscape(landscape);
}

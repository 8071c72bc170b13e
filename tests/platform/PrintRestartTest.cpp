// A print document started while another is still open gives the earlier
// one up: the new document alone takes the file's place, nothing of the
// earlier one is left beside it, and a printer keeps the file name it was
// given.
#include "tests/support/FolderNames.h"
#include "platform/dc/DC.h"
#include "platform/dc/PdfFileProvider.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

bool PrintPage(CDC& dc, int height)
{
    if (!dc.StartPage())
        return false;
    dc.Rectangle(100, 100, 400, height);
    return dc.EndPage();
}

}  // namespace

TEST(PrintRestart, ADocumentStartedOverAnOpenOneAloneReplacesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setResolution(300);
    const struct {
        const char* name;
        std::function<std::unique_ptr<CDC>()> make;
    } cases[] = {
        {"Qt's PDF printer", [&] { return std::make_unique<CPrinterDC>(printer); }},
        {"Qt's PDF writer", [&] { return std::make_unique<CQtPdfFileDC>(target.toStdString(), false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target.toStdString());
        {
            std::unique_ptr<CDC> dc = c.make();
            ASSERT_TRUE(dc->StartDoc("First"));
            ASSERT_TRUE(PrintPage(*dc, 300));
            ASSERT_TRUE(dc->StartDoc("Second")) << dc->GetFailureReason();
            ASSERT_TRUE(PrintPage(*dc, 400)) << dc->GetFailureReason();
            EXPECT_TRUE(dc->EndDoc()) << dc->GetFailureReason();
        }
        EXPECT_EQ(testsupport::FolderNames(dir.path().toStdString()), std::set<std::string>{"out.pdf"});
        EXPECT_TRUE(IsCompletePdf(target.toStdString()));
        EXPECT_EQ(printer.outputFileName().toStdString(), target.toStdString());
    }
}

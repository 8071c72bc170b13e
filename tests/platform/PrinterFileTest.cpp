// Printing into a file: every document step answers whether it worked, and
// a print that fails anywhere leaves the file that was at the target as it
// was and nothing of its own behind.
#include "platform/dc/DC.h"
#include "platform/files/ReplacingFile.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

std::set<std::string> FolderNames(const QString& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.toStdString()))
        names.insert(e.path().filename().string());
    return names;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two pages with a little on them; false at the first step that fails.
bool PrintTwoPages(QPrinter& printer, std::string* reason = nullptr)
{
    CPrinterDC dc(printer);
    bool ok = dc.StartDoc("Test");
    for (int page = 0; ok && page < 2; ++page) {
        ok = dc.StartPage();
        if (ok) {
            dc.Rectangle(100, 100, 400, 300 + page * 100);
            dc.TextOut(100, 500, "Page");
            ok = dc.EndPage();
        }
    }
    if (ok)
        ok = dc.EndDoc();
    else
        dc.AbortDoc();
    if (reason)
        *reason = dc.GetFailureReason();
    return ok;
}

void ToPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
}

class PrinterFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PrinterFile, APrintThatCannotStartFailsAtTheStartAndSaysWhy)
{
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(fs::create_directory(locked.toStdString()));
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0555), 0);
    struct Case {
        const char* name;
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing folder", dir.filePath("no/such/out.pdf"), "No such file or directory"},
        {"read-only folder", locked + "/out.pdf", "Permission denied"},
        {"a folder in the way", locked, "Is a directory"},
        // A PDF printer without a file: the painter does not begin.
        {"no file", QString(), "did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, c.path);
        CPrinterDC dc(printer);
        EXPECT_FALSE(dc.StartDoc("Test"));
        EXPECT_NE(dc.GetFailureReason().find(c.reason), std::string::npos) << dc.GetFailureReason();
        // Nothing after a failed start pretends to work.
        EXPECT_FALSE(dc.StartPage());
        EXPECT_FALSE(dc.EndPage());
        EXPECT_FALSE(dc.EndDoc());
        // The caller's file name is the printer's again.
        EXPECT_EQ(printer.outputFileName(), c.path);
    }
    EXPECT_TRUE(FolderNames(locked).empty());
    ::chmod(locked.toLocal8Bit().constData(), 0755);
}

TEST_F(PrinterFile, AFailureAtAnyStepKeepsTheFileThatWasThere)
{
    const QString target = dir.filePath("out.pdf");
    // A valid PDF from an earlier print.
    {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, target);
        ASSERT_TRUE(PrintTwoPages(printer));
    }
    const QByteArray before = ReadAll(target);
    ASSERT_TRUE(before.startsWith("%PDF-"));
    ASSERT_TRUE(before.trimmed().endsWith("%%EOF"));

    int failAt = 0;
    std::set<FileWriteStep> failed;
    for (;; ++failAt) {
        int calls = 0;
        auto hook = SetFileFaultHook([&](FileWriteStep step) {
            if (calls++ != failAt)
                return false;
            failed.insert(step);
            return true;
        });
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, target);
        std::string reason;
        const bool ok = PrintTwoPages(printer, &reason);
        SetFileFaultHook(hook);
        if (ok)
            break;
        EXPECT_FALSE(reason.empty()) << failAt;
        EXPECT_EQ(ReadAll(target), before) << failAt;
        EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"out.pdf"}) << failAt;
        EXPECT_EQ(printer.outputFileName(), target);
    }
    // Every step of the file was tried: its creation, the printer's writing
    // of it (a full disk), the sync, the close and the rename.
    EXPECT_EQ(failed, (std::set<FileWriteStep>{FileWriteStep::createTemporary, FileWriteStep::write,
                                               FileWriteStep::sync, FileWriteStep::close,
                                               FileWriteStep::replace}));
    // The print that went through replaced the file.
    EXPECT_TRUE(ReadAll(target).trimmed().endsWith("%%EOF"));
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"out.pdf"});
}

TEST_F(PrinterFile, APdfCutShortByAFullDiskIsNeverPutInPlace)
{
    const QString target = dir.filePath("out.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    // The disk fills while the printer writes: the file ends early. The
    // printer itself does not notice; the check of the file does.
    auto hook = SetFileFaultHook([&](FileWriteStep step) {
        if (step == FileWriteStep::write)
            for (const std::string& name : FolderNames(dir.path()))
                if (name != "out.pdf") {
                    const std::string path = (fs::path(dir.path().toStdString()) / name).string();
                    fs::resize_file(path, fs::file_size(path) / 2);
                }
        return false;
    });
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, target);
    std::string reason;
    EXPECT_FALSE(PrintTwoPages(printer, &reason));
    SetFileFaultHook(hook);
    EXPECT_NE(reason.find("incomplete"), std::string::npos) << reason;
    EXPECT_EQ(ReadAll(target), QByteArray("old contents"));
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"out.pdf"});
}

TEST_F(PrinterFile, APrintThatIsAbandonedLeavesNothing)
{
    const QString target = dir.filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, target);
    {
        CPrinterDC dc(printer);
        ASSERT_TRUE(dc.StartDoc("Test"));
        ASSERT_TRUE(dc.StartPage());
        dc.Rectangle(100, 100, 400, 300);
        ASSERT_TRUE(dc.EndPage());
        // Gone before its EndDoc.
    }
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    EXPECT_EQ(printer.outputFileName(), target);
    QPrinter another(QPrinter::HighResolution);
    ToPdf(another, target);
    {
        CPrinterDC dc(another);
        ASSERT_TRUE(dc.StartDoc("Test"));
        EXPECT_TRUE(dc.AbortDoc());
    }
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    EXPECT_EQ(another.outputFileName(), target);
}

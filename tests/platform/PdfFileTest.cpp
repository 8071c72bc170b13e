// PDF files written without a printer object: the device a print lays its
// pages out on is the one Qt's PDF printer gives, every document step
// answers whether it worked, and a print that fails anywhere leaves the file
// that was at the target as it was and nothing of its own behind.
#include "platform/dc/DC.h"
#include "platform/dc/PdfFileProvider.h"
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

// Lists whatever is in the folder, so a leftover temporary file shows up under any name. The set
// makes the comparison independent of the order in which the folder is read.
std::set<std::string> FolderNames(const QString& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.toStdString()))
        names.insert(e.path().filename().string());
    return names;
}

// A file that can't be opened reads as empty, so a target that has vanished fails the comparison
// with its old contents.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two pages with a little on them; false at the first step that fails.
bool PrintTwoPages(const QString& path, std::string* reason = nullptr)
{
    CPdfFileDC dc(path.toStdString(), false);
    bool ok = dc.StartDoc("Test");
    for (int page = 0; ok && page < 2; ++page) {
        ok = dc.StartPage();
        if (ok) {
            // The rectangle on the second page is 100 taller, so the two pages are not the same.
            dc.Rectangle(100, 100, 400, 300 + page * 100);
            dc.TextOut(100, 500, "Page");
            ok = dc.EndPage();
        }
    }
    // EndDoc is reached only when both pages worked; a failure before it goes to AbortDoc. If
    // EndDoc itself fails there is no abort afterwards, so the callers' checks for leftovers also
    // cover what EndDoc and the destructor clean up.
    if (ok)
        ok = dc.EndDoc();
    else
        dc.AbortDoc();
    // Read after the abort, so the reason must outlast it.
    if (reason)
        *reason = dc.GetFailureReason();
    return ok;
}

class PdfFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the body of the test from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PdfFile, TheDeviceIsThatOfQtsPdfPrinterInBothOrientations)
{
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // As the print command sets up the PDF printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printer.pdf"));
        printer.setFullPage(false);
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The layout is a copy, taken after the orientation is set so that it carries it. The
        // margins shrink to the minimum the printer allows, and the context is made only once the
        // layout has been put back.
        QPageLayout layout = printer.pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer.setPageLayout(layout);
        CPrinterDC viaPrinter(printer);
        CPdfFileDC direct(dir.filePath("direct.pdf").toStdString(), landscape);
        // Covers the printable size, the resolution, the paper size and the offset of the
        // printable area, on which the position of everything on a page depends.
        for (const int index : {HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, PHYSICALWIDTH, PHYSICALHEIGHT,
                                PHYSICALOFFSETX, PHYSICALOFFSETY, TECHNOLOGY})
            EXPECT_EQ(direct.GetDeviceCaps(index), viaPrinter.GetDeviceCaps(index)) << index;
        EXPECT_EQ(direct.IsPrinting(), viaPrinter.IsPrinting());
    }
}

TEST_F(PdfFile, APrintThatCannotStartFailsAtTheStartAndSaysWhy)
{
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(fs::create_directory(locked.toStdString()));
    // The folder can be read and entered but not written to, so creating a file in it is refused.
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0555), 0);
    struct Case {
        const char* name;
        QString path;
        const char* reason;
    };
    // In the third case the parent folder is writable and only the target is wrong: it is itself a
    // folder, which must be noticed at the start and not when the finished file is put in place.
    const Case cases[] = {
        {"missing folder", dir.filePath("no/such/out.pdf"), "No such file or directory"},
        {"read-only folder", locked + "/out.pdf", "Permission denied"},
        {"a folder in the way", locked, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPdfFileDC dc(c.path.toStdString(), false);
        EXPECT_FALSE(dc.StartDoc("Test"));
        // Looks for the system's text anywhere in the reason, so other words may surround it.
        EXPECT_NE(dc.GetFailureReason().find(c.reason), std::string::npos) << dc.GetFailureReason();
        // Nothing after a failed start pretends to work.
        EXPECT_FALSE(dc.StartPage());
        EXPECT_FALSE(dc.EndPage());
        EXPECT_FALSE(dc.EndDoc());
    }
    // None of the three attempts may leave a file in the folder, which is also the target of the
    // last one.
    EXPECT_TRUE(FolderNames(locked).empty());
    ::chmod(locked.toLocal8Bit().constData(), 0755);
}

TEST_F(PdfFile, AFailureAtAnyStepKeepsTheFileThatWasThere)
{
    const QString target = dir.filePath("out.pdf");
    ASSERT_TRUE(PrintTwoPages(target));
    const QByteArray before = ReadAll(target);
    ASSERT_TRUE(before.startsWith("%PDF-"));
    ASSERT_TRUE(before.trimmed().endsWith("%%EOF"));

    std::set<FileWriteStep> failed;
    // Round 0 fails the first file step, round 1 the second, and so on, with one failure in each
    // print. The loop ends with the first print that has fewer steps than failAt, because nothing
    // fails in it.
    for (int failAt = 0;; ++failAt) {
        int calls = 0;
        auto hook = SetFileFaultHook([&](FileWriteStep step) {
            if (calls++ != failAt)
                return false;
            failed.insert(step);
            return true;
        });
        std::string reason;
        const bool ok = PrintTwoPages(target, &reason);
        // Puts the earlier hook back before the checks and before calls goes out of scope, since
        // the hook refers to it.
        SetFileFaultHook(hook);
        if (ok)
            break;
        EXPECT_FALSE(reason.empty()) << failAt;
        // The old contents must be there after each failure, even one in the last step, the
        // replacement.
        EXPECT_EQ(ReadAll(target), before) << failAt;
        EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"out.pdf"}) << failAt;
    }
    // Shows that the rounds really reached each kind of step. If the hook were never called, the
    // first print would succeed and the loop would end without having checked anything.
    EXPECT_EQ(failed, (std::set<FileWriteStep>{FileWriteStep::createTemporary, FileWriteStep::write,
                                               FileWriteStep::sync, FileWriteStep::close,
                                               FileWriteStep::replace}));
    EXPECT_TRUE(ReadAll(target).trimmed().endsWith("%%EOF"));
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"out.pdf"});
}

TEST_F(PdfFile, APdfCutShortByAFullDiskIsNeverPutInPlace)
{
    const QString target = dir.filePath("out.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    // Closed first, so that the old contents are on disk before the print starts.
    old.close();
    // The disk fills while the file is written: it ends early, which only
    // the check of the file notices.
    auto hook = SetFileFaultHook([&](FileWriteStep step) {
        if (step == FileWriteStep::write)
            for (const std::string& name : FolderNames(dir.path()))
                if (name != "out.pdf") {
                    const std::string path = (fs::path(dir.path().toStdString()) / name).string();
                    fs::resize_file(path, fs::file_size(path) / 2);
                }
        return false;
    });
    std::string reason;
    EXPECT_FALSE(PrintTwoPages(target, &reason));
    SetFileFaultHook(hook);
    // The reason must name the incomplete file, so a print that failed for some other cause
    // doesn't pass.
    EXPECT_NE(reason.find("incomplete"), std::string::npos) << reason;
    EXPECT_EQ(ReadAll(target), QByteArray("old contents"));
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"out.pdf"});
}

TEST_F(PdfFile, APrintThatIsAbandonedOrAbortedLeavesNothing)
{
    const QString target = dir.filePath("out.pdf");
    {
        // The context goes out of scope with the document still open, so the destructor has to
        // remove what was written. There was no file at the target before, so the folder must be
        // empty afterwards.
        CPdfFileDC dc(target.toStdString(), false);
        ASSERT_TRUE(dc.StartDoc("Test"));
        ASSERT_TRUE(dc.StartPage());
        dc.Rectangle(100, 100, 400, 300);
        ASSERT_TRUE(dc.EndPage());
        // Gone before its EndDoc.
    }
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    {
        CPdfFileDC dc(target.toStdString(), false);
        ASSERT_TRUE(dc.StartDoc("Test"));
        ASSERT_TRUE(dc.StartPage());
        // Aborts in the middle of a page, without its EndPage. The EndDoc after it must fail, or
        // it could still put the dropped document in place.
        EXPECT_TRUE(dc.AbortDoc());
        EXPECT_FALSE(dc.EndDoc());
    }
    EXPECT_TRUE(FolderNames(dir.path()).empty());
}

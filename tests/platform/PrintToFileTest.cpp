// Printing into a PDF file, by the program's own PDF writer and by Qt's PDF
// printer: every document step answers whether it worked, and a print that
// fails anywhere leaves the file that was at the target as it was and
// nothing of its own behind. The device the writer lays its pages out on
// is the one Qt's PDF printer gives.
#include "tests/support/FolderNames.h"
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
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A start that fails: the target and what the failure reason names.
struct StartFailure {
    const char* name;
    QString path;
    const char* reason;
};

// The program's own PDF writer, given the file's path.
class OwnPdfWriter {
public:
    using DC = CPdfFileDC;
    explicit OwnPdfWriter(const QString& path) : m_path(path) {}
    std::unique_ptr<DC> MakeDC() { return std::make_unique<DC>(m_path.toStdString(), false); }
    // What only this way of printing checks besides.
    void ExpectTargetKept() {}
    static std::vector<StartFailure> OwnStartFailures() { return {}; }

private:
    QString m_path;
};

// Qt's PDF printer, its output file set as the print command sets it.
class QtPdfPrinter {
public:
    using DC = CPrinterDC;
    explicit QtPdfPrinter(const QString& path) : m_printer(QPrinter::HighResolution), m_path(path)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path);
        m_printer.setResolution(300);
    }
    std::unique_ptr<DC> MakeDC() { return std::make_unique<DC>(m_printer); }
    // The caller's file name is the printer's again.
    void ExpectTargetKept() { EXPECT_EQ(m_printer.outputFileName(), m_path); }
    // A PDF printer without a file: the painter does not begin.
    static std::vector<StartFailure> OwnStartFailures() { return {{"no file", QString(), "did not start"}}; }

private:
    QPrinter m_printer;
    QString m_path;
};

// Two pages with a little on them; false at the first step that fails.
template <class Provider>
bool PrintTwoPages(Provider& provider, std::string* reason = nullptr)
{
    auto dc = provider.MakeDC();
    bool ok = dc->StartDoc("Test");
    for (int page = 0; ok && page < 2; ++page) {
        ok = dc->StartPage();
        if (ok) {
            dc->Rectangle(100, 100, 400, 300 + page * 100);
            dc->TextOut(100, 500, "Page");
            ok = dc->EndPage();
        }
    }
    if (ok)
        ok = dc->EndDoc();
    else
        dc->AbortDoc();
    if (reason)
        *reason = dc->GetFailureReason();
    return ok;
}

template <class Provider>
class PrintToFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

using Providers = ::testing::Types<OwnPdfWriter, QtPdfPrinter>;
class ProviderNames {
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, OwnPdfWriter> ? "OwnPdfWriter" : "QtPdfPrinter";
    }
};
TYPED_TEST_SUITE(PrintToFile, Providers, ProviderNames);

}  // namespace

TEST(PdfFile, TheDeviceIsThatOfQtsPdfPrinterInBothOrientations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // As the print command sets up the PDF printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printer.pdf"));
        printer.setFullPage(false);
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageLayout layout = printer.pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer.setPageLayout(layout);
        CPrinterDC viaPrinter(printer);
        CPdfFileDC direct(dir.filePath("direct.pdf").toStdString(), landscape);
        for (const int index : {HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, PHYSICALWIDTH, PHYSICALHEIGHT,
                                PHYSICALOFFSETX, PHYSICALOFFSETY, TECHNOLOGY})
            EXPECT_EQ(direct.GetDeviceCaps(index), viaPrinter.GetDeviceCaps(index)) << index;
        EXPECT_EQ(direct.IsPrinting(), viaPrinter.IsPrinting());
    }
}

TYPED_TEST(PrintToFile, APrintThatCannotStartFailsAtTheStartAndSaysWhy)
{
    const QString locked = this->dir.filePath("locked");
    ASSERT_TRUE(fs::create_directory(locked.toStdString()));
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0555), 0);
    std::vector<StartFailure> cases = {
        {"missing folder", this->dir.filePath("no/such/out.pdf"), "No such file or directory"},
        {"read-only folder", locked + "/out.pdf", "Permission denied"},
        {"a folder in the way", locked, "Is a directory"},
    };
    for (const StartFailure& own : TypeParam::OwnStartFailures())
        cases.push_back(own);
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam provider(c.path);
        auto dc = provider.MakeDC();
        EXPECT_FALSE(dc->StartDoc("Test"));
        EXPECT_NE(dc->GetFailureReason().find(c.reason), std::string::npos) << dc->GetFailureReason();
        // Nothing after a failed start pretends to work.
        EXPECT_FALSE(dc->StartPage());
        EXPECT_FALSE(dc->EndPage());
        EXPECT_FALSE(dc->EndDoc());
        provider.ExpectTargetKept();
    }
    EXPECT_TRUE(testsupport::FolderNames(locked.toStdString()).empty());
    ::chmod(locked.toLocal8Bit().constData(), 0755);
}

TYPED_TEST(PrintToFile, AFailureAtAnyStepKeepsTheFileThatWasThere)
{
    const QString target = this->dir.filePath("out.pdf");
    // A valid PDF from an earlier print.
    {
        TypeParam provider(target);
        ASSERT_TRUE(PrintTwoPages(provider));
    }
    const QByteArray before = ReadAll(target);
    ASSERT_TRUE(before.startsWith("%PDF-"));
    ASSERT_TRUE(before.trimmed().endsWith("%%EOF"));

    std::set<FileWriteStep> failed;
    for (int failAt = 0;; ++failAt) {
        int calls = 0;
        auto hook = SetFileFaultHook([&](FileWriteStep step) {
            if (calls++ != failAt)
                return false;
            failed.insert(step);
            return true;
        });
        TypeParam provider(target);
        std::string reason;
        const bool ok = PrintTwoPages(provider, &reason);
        SetFileFaultHook(hook);
        if (ok)
            break;
        EXPECT_FALSE(reason.empty()) << failAt;
        EXPECT_EQ(ReadAll(target), before) << failAt;
        EXPECT_EQ(testsupport::FolderNames(this->dir.path().toStdString()), std::set<std::string>{"out.pdf"}) << failAt;
        provider.ExpectTargetKept();
    }
    // Every step of the file was tried: its creation, the writing of it (a
    // full disk), the sync, the close and the rename.
    EXPECT_EQ(failed, (std::set<FileWriteStep>{FileWriteStep::createTemporary, FileWriteStep::write,
                                               FileWriteStep::sync, FileWriteStep::close,
                                               FileWriteStep::replace}));
    // The print that went through replaced the file.
    EXPECT_TRUE(ReadAll(target).trimmed().endsWith("%%EOF"));
    EXPECT_EQ(testsupport::FolderNames(this->dir.path().toStdString()), std::set<std::string>{"out.pdf"});
}

TYPED_TEST(PrintToFile, APdfCutShortByAFullDiskIsNeverPutInPlace)
{
    const QString target = this->dir.filePath("out.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    // The disk fills while the file is written: it ends early. The writer
    // itself does not notice; the check of the file does.
    auto hook = SetFileFaultHook([&](FileWriteStep step) {
        if (step == FileWriteStep::write)
            for (const std::string& name : testsupport::FolderNames(this->dir.path().toStdString()))
                if (name != "out.pdf") {
                    const std::string path = (fs::path(this->dir.path().toStdString()) / name).string();
                    fs::resize_file(path, fs::file_size(path) / 2);
                }
        return false;
    });
    TypeParam provider(target);
    std::string reason;
    EXPECT_FALSE(PrintTwoPages(provider, &reason));
    SetFileFaultHook(hook);
    EXPECT_NE(reason.find("incomplete"), std::string::npos) << reason;
    EXPECT_EQ(ReadAll(target), QByteArray("old contents"));
    EXPECT_EQ(testsupport::FolderNames(this->dir.path().toStdString()), std::set<std::string>{"out.pdf"});
}

TYPED_TEST(PrintToFile, APrintThatIsAbandonedOrAbortedLeavesNothing)
{
    const QString target = this->dir.filePath("out.pdf");
    {
        TypeParam provider(target);
        {
            auto dc = provider.MakeDC();
            ASSERT_TRUE(dc->StartDoc("Test"));
            ASSERT_TRUE(dc->StartPage());
            dc->Rectangle(100, 100, 400, 300);
            ASSERT_TRUE(dc->EndPage());
            // Gone before its EndDoc.
        }
        EXPECT_TRUE(testsupport::FolderNames(this->dir.path().toStdString()).empty());
        provider.ExpectTargetKept();
    }
    for (const bool pageStarted : {false, true}) {
        SCOPED_TRACE(pageStarted ? "aborted within a page" : "aborted between pages");
        TypeParam another(target);
        {
            auto dc = another.MakeDC();
            ASSERT_TRUE(dc->StartDoc("Test"));
            if (pageStarted)
                ASSERT_TRUE(dc->StartPage());
            EXPECT_TRUE(dc->AbortDoc());
            EXPECT_FALSE(dc->EndDoc());
        }
        EXPECT_TRUE(testsupport::FolderNames(this->dir.path().toStdString()).empty());
        another.ExpectTargetKept();
    }
}

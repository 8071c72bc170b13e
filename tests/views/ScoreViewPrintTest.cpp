// Printing from the score view: the print loop's page arithmetic for copies
// and two-sided printing, the view's mapping around a print job, and a
// generated score printed into a PDF file.
#include "tests/views/ScoreViewFixture.h"

#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"
#include "views/score/ScoreViewPrint.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class ScoreViewPrintTest : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        m_savedHook = SetPrintDialogHook(nullptr);
    }
    void TearDown() override
    {
        SetPrintDialogHook(m_savedHook);
        ScoreViewTest::TearDown();
    }

    // A score of `pages` pages, each system beginning a new one.
    void MakePages(int pages)
    {
        AddNotes({0, 1, 2, 3});
        // The flag breaks the page after its system.
        for (int n = 1; n < pages; ++n) {
            CSystem* before = score->GetSystem(n - 1);
            before->SetFlags(before->GetFlags() | CSystem::FlagNewPage);
            CSystem* system = MakeSystem(*score, 1);
            score->InsertSystemAt(n, system);
            system->Format();
        }
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
        ASSERT_EQ(score->GetPageCount(), pages);
    }

    // The document pages (1-based) the loop prints for a dialog choice;
    // empty when the preparation refuses.
    std::vector<int> PrintedPages(int from, int to, int choice, bool reverse, int copies)
    {
        SetPrintDialogHook([=](CPrintInfo& info) {
            info.m_nFromPage = unsigned(from);
            info.m_nToPage = unsigned(to);
            info.m_nPageChoice = choice;
            info.m_bReverse = reverse;
            info.m_nCopies = copies;
            return true;
        });
        CPrintInfo info;
        std::vector<int> pages;
        if (view->OnPreparePrinting(&info))
            for (unsigned n = info.GetFromPage(); n <= info.GetToPage(); ++n)
                pages.push_back(view->GetPrintPageOf(n) + 1);
        view->OnEndPrinting(nullptr, &info);
        return pages;
    }

private:
    PrintDialogHook m_savedHook;
};

// The page objects of a PDF file and the lengths of their content streams.
struct PdfPages {
    int count = 0;
    std::vector<qsizetype> contentLengths;
};

PdfPages ReadPdfPages(const QString& path)
{
    QFile file(path);
    PdfPages result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray pdf = file.readAll();
    // "/Type /Page" but not "/Type /Pages".
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)[\\s\\S]*?/Contents\\s+(\\d+)\\s+0\\s+R"));
    const QString text = QString::fromLatin1(pdf);
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        ++result.count;
        const QByteArray object = "\n" + match.captured(1).toLatin1() + " 0 obj";
        const qsizetype at = pdf.indexOf(object);
        const qsizetype begin = at < 0 ? -1 : pdf.indexOf("stream", at);
        const qsizetype end = begin < 0 ? -1 : pdf.indexOf("endstream", begin);
        result.contentLengths.push_back(end < 0 ? 0 : end - begin);
    }
    return result;
}

}  // namespace

TEST_F(ScoreViewPrintTest, TheLoopCounterBecomesCopiesAndOneSideOfTheSheets)
{
    MakePages(5);
    struct Case {
        const char* name;
        int from, to, choice;
        bool reverse;
        int copies;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"all", 1, 5, 0, false, 1, {1, 2, 3, 4, 5}},
        {"twoCopies", 1, 5, 0, false, 2, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {"rangeThreeCopies", 2, 3, 0, false, 3, {2, 2, 2, 3, 3, 3}},
        {"odd", 1, 5, 1, false, 1, {1, 3, 5}},
        {"oddReverse", 1, 5, 1, true, 1, {5, 3, 1}},
        {"even", 1, 5, 2, false, 1, {2, 4}},
        {"evenReverse", 1, 5, 2, true, 1, {4, 2}},
        {"evenOfOne", 1, 1, 2, false, 1, {}},
        {"oddOfTwoToTwo", 2, 2, 1, false, 1, {}},
        // Copies with one side would reach past the document: one copy.
        {"oddWithCopies", 1, 5, 1, false, 2, {1, 3, 5}},
        // A dialog answering pages outside the document stays inside.
        {"beyondTheEnd", 4, 9, 0, false, 1, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintedPages(c.from, c.to, c.choice, c.reverse, c.copies), c.pages);
    }
}

TEST_F(ScoreViewPrintTest, PreparationFailsWithoutADialogOrWhenItIsCancelled)
{
    MakePages(2);
    CPrintInfo info;
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    SetPrintDialogHook([](CPrintInfo& i) {
        EXPECT_EQ(i.GetMinPage(), 1u);
        EXPECT_EQ(i.GetMaxPage(), 2u);
        return false;
    });
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    // Direct printing needs no dialog and takes every page.
    CPrintInfo direct;
    direct.m_bDirect = true;
    ASSERT_TRUE(view->OnPreparePrinting(&direct));
    EXPECT_EQ(direct.GetFromPage(), 1u);
    EXPECT_EQ(direct.GetToPage(), 2u);
    view->OnEndPrinting(nullptr, &direct);
}

TEST_F(ScoreViewPrintTest, AGeneratedScorePrintsIntoAPdfFileWithOneFilledSheetPerPage)
{
    MakePages(3);
    const CViewMapping before = view->GetMapping();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(PrintViewDirect(*view, "PDF", path.toStdString()));

    const PdfPages pages = ReadPdfPages(path);
    EXPECT_EQ(pages.count, 3);
    ASSERT_EQ(pages.contentLengths.size(), 3u);
    // Each page holds more than the bare page the same writer writes (a
    // staff and its clef compress to about a hundred bytes more).
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    {
        CPdfFileDC dc(empty.toStdString(), false);
        ASSERT_TRUE(dc.StartDoc("empty"));
        ASSERT_TRUE(dc.StartPage());
        ASSERT_TRUE(dc.EndPage());
        ASSERT_TRUE(dc.EndDoc());
    }
    const PdfPages bare = ReadPdfPages(empty);
    ASSERT_EQ(bare.contentLengths.size(), 1u);
    for (qsizetype length : pages.contentLengths)
        EXPECT_GT(length, bare.contentLengths[0] + 80);

    // The screen is as it was.
    EXPECT_EQ(view->GetMapping().GetOrigin(), before.GetOrigin());
    EXPECT_EQ(view->GetMapping().GetScaleX(), before.GetScaleX());
    EXPECT_EQ(view->GetMapping().GetScaleY(), before.GetScaleY());
    EXPECT_EQ(Score::GetPrintedPage(), -1);
}

// The damaged model of a reliability report: four bytes of the stave names'
// font record (its size and width) set to ff ff ff 7f. It prints as the
// screen shows it, the names at the smallest size the font dialog gives (the
// size read is negative).
TEST_F(ScoreViewPrintTest, AModelWithADamagedFontSizePrintsIntoAPdfFile)
{
    std::ifstream in(std::string(MELVORA_PROGRAM_DIR) + "/Models/String quartet.qnd", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x21u);
    bytes.replace(0x1d, 4, "\xff\xff\xff\x7f");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string damaged = dir.filePath(QStringLiteral("x.qnd")).toStdString();
    std::ofstream(damaged, std::ios::binary) << bytes;
    ASSERT_TRUE(score->OnOpenDocument(damaged));
    view->OnInitialUpdate();
    EXPECT_EQ(score->GetTemplate().m_namesFont.GetRecord()->GetSize(), CFontRecord::MinSize);

    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(PrintViewDirect(*view, "PDF", path.toStdString()));
    EXPECT_EQ(ReadPdfPages(path).count, int(score->GetPageCount()));
}

TEST_F(ScoreViewPrintTest, AnEmptyPageDrawsLessThanAPageWithMusic)
{
    // The content check above means something: a page without its music
    // (the printed page set outside the document) writes a bare stream.
    MakePages(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString full = dir.filePath(QStringLiteral("full.pdf"));
    ASSERT_TRUE(PrintViewDirect(*view, "PDF", full.toStdString()));
    const PdfPages music = ReadPdfPages(full);
    ASSERT_EQ(music.contentLengths.size(), 1u);

    QPrinter printer(QPrinter::HighResolution);
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(SetUpPrinter(printer, "PDF", empty.toStdString(), false));
    {
        CPrinterDC dc(printer);
        ASSERT_TRUE(dc.StartDoc("empty"));
        ASSERT_TRUE(dc.StartPage());
        ASSERT_TRUE(dc.EndPage());
        ASSERT_TRUE(dc.EndDoc());
    }
    const PdfPages bare = ReadPdfPages(empty);
    ASSERT_EQ(bare.contentLengths.size(), 1u);
    EXPECT_GT(music.contentLengths[0], bare.contentLengths[0] + 200);
}

TEST_F(ScoreViewPrintTest, ThePrintToCommandFormWritesAPdfWithoutAPrinter)
{
    MakePages(2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("to.pdf"));
    // A printer that is not there prints nothing and says so.
    CMessageBoxRecorder boxes;
    EXPECT_FALSE(PrintViewDirect(*view, "No such printer 4711", ""));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text,
              "The score could not be printed.\nThe printer \"No such printer 4711\" is not available.");
    ASSERT_TRUE(PrintViewDirect(*view, "PDF", path.toStdString()));
    EXPECT_EQ(ReadPdfPages(path).count, 2);
    // A file that cannot be written: the reason is the system's.
    boxes.Clear();
    EXPECT_FALSE(PrintViewDirect(*view, "PDF", dir.filePath(QStringLiteral("no/to.pdf")).toStdString()));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_NE(boxes.Requests()[0].text.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(ReadPdfPages(path).count, 2);
}

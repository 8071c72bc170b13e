// File/Print through the program's print dialog, scripted through the modal
// runner: the dialog opens with the document's pages at all pages in normal
// order, and what the user chooses there (a PDF file, a page subset, the
// program's copies) is what the file holds, counted by an outside reader.
#include "tests/views/ScoreViewFixture.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/print/PrintDialog.h"
#include "views/score/ScoreViewPrint.h"
#include "views/score/ScoreViewPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class ScoreViewPrintDialogTest : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        m_savedHook = SetPrintDialogHook(nullptr);
        InstallPrintDialog();
    }
    void TearDown() override
    {
        SetModalRunner({});
        SetPrintDialogHook(m_savedHook);
        ScoreViewTest::TearDown();
    }

    void MakePages(int pages)
    {
        AddNotes({0, 1, 2, 3});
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

    // Prints through the dialog into a PDF file with the page subset and
    // program copies chosen there; the page count pdfinfo reads, -1 when
    // nothing was printed.
    int PrintToPdf(const QString& path, int subset, int programCopies)
    {
        SetModalRunner([&](QDialog& d) {
            auto* dialog = dynamic_cast<CMyPrintDialog*>(&d);
            if (!dialog)
                return IDCANCEL;
            // Every print starts at all pages in normal order.
            EXPECT_EQ(dialog->GetDlgItemAs<QComboBox>(1601)->currentIndex(), 0);
            EXPECT_FALSE(dialog->GetDlgItemAs<QCheckBox>(1703)->isChecked());
            EXPECT_EQ(dialog->GetDlgItemText(1153), std::to_string(score->GetPageCount()));
            auto* printers = dialog->GetDlgItemAs<QComboBox>(1139);
            printers->setCurrentIndex(printers->count() - 1);  // the PDF file comes last
            dialog->SetDlgItemText(1142, path.toStdString());
            dialog->GetDlgItemAs<QComboBox>(1601)->setCurrentIndex(subset);
            dialog->SetDlgItemText(1301, std::to_string(programCopies));
            return IDOK;
        });
        if (!PrintViewWithDialog(*view))
            return -1;
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {path});
        // However long the tool takes on a busy machine.
        if (!pdfinfo.waitForFinished(-1) || pdfinfo.exitCode() != 0)
            return -2;
        const auto match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLatin1(pdfinfo.readAllStandardOutput()));
        return match.hasMatch() ? match.captured(1).toInt() : -3;
    }

private:
    PrintDialogHook m_savedHook;
};

}  // namespace

TEST_F(ScoreViewPrintDialogTest, TheDialogsChoicesAreWhatThePdfFileHolds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed (scripts/install-deps.sh)";
    MakePages(5);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        int subset;
        int copies;
        int pages;
    };
    const Case cases[] = {
        {"odd", 1, 1, 3},
        {"even", 2, 1, 2},
        {"allTwice", 0, 2, 10},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        EXPECT_EQ(PrintToPdf(path, c.subset, c.copies), c.pages) << c.name;
    }
}

TEST_F(ScoreViewPrintDialogTest, CancelPrintsNothing)
{
    MakePages(2);
    SetModalRunner([](QDialog&) { return IDCANCEL; });
    EXPECT_FALSE(PrintViewWithDialog(*view));
    EXPECT_EQ(Score::GetPrintedPage(), -1);
}

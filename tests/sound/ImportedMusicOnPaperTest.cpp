// Music imported from MIDI with the default settings stays on the paper:
// every corpus file is imported, printed to PDF, and the pages rendered;
// no ink lies right of the right margin, except on a page where one bar
// alone is wider than the line. And it reads right: on the printed pages
// no accidental or dot lies on a head, no tie shrinks to a sliver, no
// beam runs through a head of another staff, no head lies on a head of
// another chord, no rest on a head or on a rest, no text on a note and no
// accidental on another; hardly a tie touches a stem not its own.
#include "tests/document/PageInkCensus.h"
#include "tests/shell/RunningProgram.h"
#include "tests/midiconv/support/MidiFileBuilder.h"
#include "tests/support/Corpus.h"

#include "dialogs/ModalRunner.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/System.h"
#include "shell/core/MainApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "sound/convert/MidiImportCommand.h"
#include "views/score/ScoreView.h"
#include "views/score/ScoreViewPrint.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace {

class ImportedMusicOnPaper : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        frame->showNormal();
        QApplication::processEvents();
    }

    CMessageBoxRecorder messages;
};

// Pages of the score that hold a system of one bar only.
std::set<int> PagesWithLoneBars(const Score& score)
{
    std::set<int> pages;
    for (const CSystem* system : score.GetSystems())
        if (system->GetBarCount() <= 1)
            pages.insert(system->GetPage());
    return pages;
}

// Columns right of x with a dark pixel.
bool HasInkRightOf(const QImage& page, int x)
{
    for (int c = std::max(0, x); c < page.width(); ++c)
        for (int r = 0; r < page.height(); ++r)
            if (qGray(page.pixel(c, r)) < 128)
                return true;
    return false;
}

// The corpus's MIDI files in name order.
std::vector<fs::path> MidiFiles(const fs::path& corpus)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpus))
        if (entry.path().extension() == ".mid")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST_F(ImportedMusicOnPaper, NoPageHasMusicRightOfTheMargin)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed (scripts/install-deps.sh installs it)";
    const fs::path corpus = testsupport::CorpusMidiDir();
    SKIP_WITHOUT_CORPUS(corpus);
    SetModalRunner([](QDialog&) { return IDOK; });
    // The printed files stay for a look at them.
    const QDir dir(QString::fromStdString((fs::path(MELVORA_TEST_OUTPUT_DIR) / "imported-pages").string()));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".mid")
            continue;
        const std::string name = entry.path().stem().string();
        Score* score = ImportMidiFile(entry.path().string(), nullptr);
        ASSERT_NE(score, nullptr) << name;
        QApplication::processEvents();
        auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView());
        ASSERT_NE(view, nullptr) << name;
        ASSERT_EQ(view->GetScore(), score) << name;
        const QString pdf = dir.filePath(QString::fromStdString(name) + ".pdf");
        ASSERT_TRUE(PrintViewDirect(*view, "PDF", pdf.toStdString())) << name;
        const QString prefix = dir.filePath(QString::fromStdString(name));
        ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("24"), QStringLiteral("-png"), pdf,
                                               prefix}),
                  0)
            << name;
        const std::set<int> exempt = PagesWithLoneBars(*score);
        const double margin = double(score->GetPaperWidth() - score->GetRightMargin()) / score->GetPaperWidth();
        const int pages = int(score->GetPageCount());
        for (int p = 0; p < pages; ++p) {
            QString file = prefix + QStringLiteral("-%1.png").arg(p + 1);
            if (!QFile::exists(file))
                file = prefix + QStringLiteral("-%1.png").arg(p + 1, pages >= 10 ? 2 : 1, 10, QLatin1Char('0'));
            const QImage image(file);
            ASSERT_FALSE(image.isNull()) << name << " page " << p + 1;
            if (exempt.count(p))
                continue;
            // Two pixels of slack for the rounding of the rendering.
            EXPECT_FALSE(HasInkRightOf(image, int(margin * image.width()) + 2)) << name << " page " << p + 1;
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

// Imported systems fill their lines: each takes as many of the following
// bars as fit (four at most, the sheet's default), so the ten shared files
// take few pages and most lines reach three quarters of the width (a line
// of one bar of dense music that fills more than half of it cannot take a
// second bar).
TEST_F(ImportedMusicOnPaper, SystemsFillTheirLines)
{
    const fs::path corpus = testsupport::CorpusMidiDir();
    SKIP_WITHOUT_CORPUS(corpus);
    SetModalRunner([](QDialog&) { return IDOK; });
    const std::vector<fs::path> files = MidiFiles(corpus);
    int pages = 0, lines = 0, full = 0;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        Score* score = ImportMidiFile(file.string(), nullptr);
        ASSERT_NE(score, nullptr) << name;
        const int width = PageLayout::GetPrintableWidth(*score);
        const std::vector<CSystem*>& systems = score->GetSystems();
        int fileFull = 0, oneBar = 0;
        for (size_t i = 0; i + 1 < systems.size(); ++i) {
            const CSystem* system = systems[i];
            fileFull += 4 * (system->GetIndent() + system->GetLineWidth()) >= 3 * width ? 1 : 0;
            oneBar += system->GetBarCount() <= 1 ? 1 : 0;
        }
        const int fileLines = int(systems.size()) - 1;
        std::cout << name << ": " << score->GetPageCount() << " pages, " << systems.size() << " systems, "
                  << fileFull << " of " << fileLines << " lines at 75 % of the width or more, " << oneBar
                  << " of one bar\n";
        pages += score->GetPageCount();
        lines += std::max(fileLines, 0);
        full += fileFull;
        QApplication::processEvents();
    }
    std::cout << files.size() << " files: " << pages << " pages, " << full << " of " << lines
              << " lines (but each score's last) at 75 % of the width or more\n";
    EXPECT_LE(pages, 250);
    EXPECT_GE(3 * full, 2 * lines);
}

TEST_F(ImportedMusicOnPaper, NoSymbolLiesOnAnotherOnThePrintedPages)
{
    const fs::path corpus = testsupport::CorpusMidiDir();
    SKIP_WITHOUT_CORPUS(corpus);
    SetModalRunner([](QDialog&) { return IDOK; });
    const std::vector<fs::path> files = MidiFiles(corpus);
    InkCensus total;
    int pages = 0;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        Score* score = ImportMidiFile(file.string(), nullptr);
        ASSERT_NE(score, nullptr) << name;
        int filePages = 0;
        InkCensus census = PrintedPagesCensus(*score, &filePages);
        std::cout << name << ": " << filePages << " pages, " << census.accidentalOnHead << " accidentals on a head, "
                  << census.dotOnHead << " dots on a head, " << census.tieSliver << " ties as a sliver, "
                  << census.beamThroughHead << " beams through a head of another staff, " << census.headOnHead
                  << " heads on a head of another chord, "
                  << census.restOnHead << " rests on a head, " << census.restOnRest << " rests on a rest, "
                  << census.accidentalOnHook << " accidentals on a hook, " << census.accidentalOnBeam
                  << " accidentals on a beam, " << census.tieOnStem << " ties on a stem, " << census.textOnNote
                  << " texts on notes, " << census.accidentalOnAccidental << " accidentals on an accidental, "
                  << census.octaveSignOnLine << " octave signs on a staff line\n";
        EXPECT_EQ(census.Total(), 0) << name << ":\n" << census.details;
        total += census;
        pages += filePages;
        QApplication::processEvents();
    }
    std::cout << files.size() << " files, " << pages << " pages: " << total.accidentalOnHead << " accidentals, "
              << total.dotOnHead << " dots, " << total.tieSliver << " ties, " << total.beamThroughHead << " beams, "
              << total.headOnHead << " heads, " << total.restOnHead << " rests on heads, "
              << total.restOnRest << " rests on rests, " << total.accidentalOnHook << " accidentals on hooks, "
              << total.accidentalOnBeam << " accidentals on beams, " << total.tieOnStem << " ties on stems ("
              << total.tieOnOwnStem << " on their own), " << total.textOnNote << " texts on notes, "
              << total.accidentalOnAccidental << " accidentals on accidentals, " << total.octaveSignOnLine
              << " octave signs on staff lines\n";
    // A tie may still touch a stem of another voice or staff it crosses
    // on its way; its ends keep clear of every other stem.
    EXPECT_LE(2 * total.tieOnStem, pages) << total.tieOnStem << " ties on stems on " << pages << " pages";
}

// Imported lyrics under low notes: a sung track of a syllable at each note,
// its notes down to three ledger lines under the staff, over a piano track
// whose chords reach up over its staff. On the pages no syllable lies on a
// note or on the lines of the staff below, and no symbol on another.
TEST_F(ImportedMusicOnPaper, ImportedLyricsKeepOffTheNotesAndTheStaffBelow)
{
    SetModalRunner([](QDialog&) { return IDOK; });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    midibuild::FileData file;
    file.division = 96;
    midibuild::TrackData conductor, voice, piano;
    conductor.Tempo(0, 500000).TimeSig(0, 4, 2);
    voice.Text(0, 3, "Voice").Program(0, 53);
    piano.Text(0, 3, "Piano").Program(0, 0, 1);
    // C5 and E5 keep the voice in the treble clef; G3, F3 and A3 lie under it.
    static const int melody[] = {72, 76, 55, 74, 53, 77, 57, 72};
    static const char* const words[] = {"Ev", "ning", "falls", "o", "ver", "the", "qui", "et", "hills"};
    for (int i = 0; i < 4 * 24; ++i) {
        const uint64_t tick = uint64_t(i) * 96;
        voice.Text(tick, 5, words[i % 9]).Note(tick, tick + 90, melody[i % 8]);
        for (int pitch : {79, 84, 88, 91})
            piano.Note(tick, tick + 90, pitch, 1);
    }
    file.tracks = {conductor, voice, piano};
    const std::string path = folder.filePath(QStringLiteral("lyrics.mid")).toStdString();
    {
        const std::vector<uint8_t> bytes = file.Bytes();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Score* score = ImportMidiFile(path, nullptr);
    ASSERT_NE(score, nullptr);
    ASSERT_GE(score->GetSystemCount(), 1);
    const InkCensus census = PrintedPagesCensus(*score);
    EXPECT_EQ(census.textOnNote, 0) << census.details;
    EXPECT_EQ(census.Total(), 0) << census.details;
    EXPECT_EQ(TextsOnStaffLines(*score), 0);
    if (const char* pages = std::getenv("MELVORA_TEST_PAGES"))
        score->OnSaveDocument(std::string(pages) + "/imported lyrics.qnd");
}

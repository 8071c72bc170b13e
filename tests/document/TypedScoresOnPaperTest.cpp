// Music typed into each shipped model and wrapped around stays on the paper:
// the pages printed, measured for ink left or right of the printable width
// and, on later pages, above the top margin.
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/document/PageInkCensus.h"
#include "tests/support/InkRecorder.h"
#include "tests/support/PrintedPageInk.h"

#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/actions/ElementActions.h"
#include "graphics/PlainTextObject.h"
#include "graphics/SlurObject.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Eighth = CDurationItem::Quarter + 1;
constexpr int Sixteenth = CDurationItem::Quarter + 2;

// The music of one staff, bar by bar in 4/4.
using Filler = std::function<void(CVoice&, int staff, int bars)>;

// Four-note chords with an accidental, as typed in chord mode.
void Chords(CVoice& voice, int staff, int bars)
{
    for (int i = 0; i < 4 * bars; ++i) {
        const int root = (staff % 2 ? -7 : 0) + (i * 3) % 7;
        auto* chord = new CChord(CDurationItem::Quarter, 0, root, i % 3 == 0 ? 1 : 0);
        for (int step : {2, 4, 7})
            chord->ToggleHead(root + step);
        voice.InsertElement(chord);
    }
}

// Runs of sixteenths up and down the scale, sharps on the way up.
void SixteenthRuns(CVoice& voice, int staff, int bars)
{
    for (int i = 0; i < 16 * bars; ++i) {
        const int k = i % 16;
        const int step = (staff % 2 ? -7 : 0) + (k < 8 ? k : 16 - k);
        voice.InsertElement(new CChord(Sixteenth, 0, step, k < 8 && k % 3 == 1 ? 1 : 0));
    }
}

// Eighths with a syllable each in the first staff (the voice), chords
// below.
void Song(CVoice& voice, int staff, int bars)
{
    if (staff > 0) {
        Chords(voice, staff, bars);
        return;
    }
    static const char* const words[] = {"Ev", "ning", "falls", "o", "ver", "the", "qui", "et", "hills"};
    for (int i = 0; i < 8 * bars; ++i) {
        auto* chord = new CChord(Eighth, 0, (i * 2) % 9);
        CLyricSyllable syllable;
        syllable.m_strSyllable = words[i % 9];
        syllable.m_bHyphen = i % 9 == 0 || i % 9 == 3 || i % 9 == 6;
        chord->SetSyllable(0, syllable);
        voice.InsertElement(chord);
    }
}

// Sixty bars of the model: eighths three to five ledger lines above the
// top staff, chords below; wrapped around and arranged as sheets.
constexpr PageLayout::ArrangeView SheetsView{true, 30000};
void TypeHighNotes(Score& score, const char* model)
{
    ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + model));
    CSystem* system = score.GetSystem(0);
    for (int i = 0; i < 8 * 60; ++i)
        system->GetStaff(0)->GetVoice(0)->InsertElement(new CChord(Eighth, 0, 16 + (i * 3) % 5));
    for (int s = 1; s < system->GetStaffCount(); ++s)
        Chords(*system->GetStaff(s)->GetVoice(0), s, 60);
    system->Format();
    score.RunScoreWrapAround(0);
    PageLayout::ArrangePages(score, &SheetsView);
}

class TypedScoresOnPaper : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override { RemoveMusicFont(); }

    ContainerEnvironmentGuard environment;
};

TEST_F(TypedScoresOnPaper, EachModelWrappedAroundKeepsItsMusicWithinThePrintableWidth)
{
    const struct {
        const char* name;
        Filler fill;
        int bars;
    } kinds[] = {{"chords", Chords, 8}, {"sixteenth runs", SixteenthRuns, 6}, {"lyrics", Song, 6}};
    for (const char* model :
         {"Piano.qnd", "Voice and piano.qnd", "Choir SATB.qnd", "String quartet.qnd", "Melody with chord names.qnd"}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(model) + ", " + kind.name);
            Score score;
            ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + model));
            ASSERT_EQ(score.GetSystemCount(), 1);
            CSystem* system = score.GetSystem(0);
            for (int s = 0; s < system->GetStaffCount(); ++s)
                kind.fill(*system->GetStaff(s)->GetVoice(0), s, kind.bars);
            // Bar numbers shown, framed.
            score.m_bShowBarNumbers = 1;
            score.m_nBarNumberFrame = 1;
            system->Format();
            score.RunScoreWrapAround(0);
            PageLayout::ArrangeView view{true, 30000};
            PageLayout::ArrangePages(score, &view);
            ASSERT_GE(score.GetPageCount(), 1);
            const std::string name = std::string(model).substr(0, std::string(model).size() - 4) + " - " + kind.name;
            if (const char* folder = std::getenv("MELVORA_TEST_PAGES"))
                score.OnSaveDocument(std::string(folder) + "/" + name + ".qnd");
            for (int page = 0; page < score.GetPageCount(); ++page) {
                const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(score, page, name);
                EXPECT_EQ(ink.beside, 0) << "page " << page + 1 << ": ink at " << testsupport::BoxText(ink.besideBox)
                                         << " of " << score.GetSystemCount() << " systems";
            }
            // The lines are full: every system but the last reaches the
            // right margin.
            const int width = PageLayout::GetPrintableWidth(score);
            for (int n = 0; n + 1 < score.GetSystemCount(); ++n) {
                const CSystem& s = *score.GetSystem(n);
                EXPECT_EQ(s.GetIndent() + s.GetLineWidth(), width) << "system " << n;
            }
        }
    }
}

// High notes of the first system of a later page stay below the top margin
// on paper: the page leaves the room above that system's first stave that
// its ledger-line notes (and the stems and beams beyond) take.
TEST_F(TypedScoresOnPaper, HighNotesOfALaterPagesFirstSystemStayBelowItsTopMargin)
{
    for (const char* model : {"Piano.qnd", "Voice and piano.qnd", "String quartet.qnd"}) {
        SCOPED_TRACE(model);
        Score score;
        TypeHighNotes(score, model);
        ASSERT_GE(score.GetPageCount(), 2);
        const std::string name = std::string("high notes - ") + model;
        if (const char* folder = std::getenv("MELVORA_TEST_PAGES"))
            score.OnSaveDocument(std::string(folder) + "/" + name + ".qnd");
        for (int page = 1; page < score.GetPageCount(); ++page) {
            const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(score, page, name);
            EXPECT_EQ(ink.above, 0) << "page " << page + 1 << ": ink at " << testsupport::BoxText(ink.aboveBox);
            // The page's first system is placed as low as its ink needs and
            // no lower: its highest note stands near the top margin.
            const int first = PageLayout::GetPageSystems(score, page).first;
            EXPECT_LE(score.GetSystem(first)->GetYOffset(), 12 * score.GetSystem(first)->GetStaff(0)->GetSpace())
                << "page " << page + 1;
        }
    }
}

// A bar number over a later page's first system stays below the page's top
// margin, framed or not: the page leaves the room above that system that
// its number (with the frame) takes.
TEST_F(TypedScoresOnPaper, ABarNumberOverALaterPagesFirstSystemStaysBelowItsTopMargin)
{
    for (const char* model : {"Piano.qnd", "Choir SATB.qnd", "String quartet.qnd"}) {
        for (const int frame : {0, 1, 2}) {
            SCOPED_TRACE(std::string(model) + ", frame " + std::to_string(frame));
            Score score;
            ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + model));
            score.m_bShowBarNumbers = 1;
            score.m_nBarNumberFrame = frame;
            // Quarters on the middle line: nothing of the notes reaches
            // above the staves.
            CSystem* system = score.GetSystem(0);
            for (int s = 0; s < system->GetStaffCount(); ++s)
                for (int i = 0; i < 4 * 80; ++i)
                    system->GetStaff(s)->GetVoice(0)->InsertElement(new CChord(CDurationItem::Quarter, 0, s % 2 ? -6 : -1));
            system->Format();
            score.RunScoreWrapAround(0);
            PageLayout::ArrangePages(score, &SheetsView);
            ASSERT_GE(score.GetPageCount(), 2);
            const std::string name = std::string("bar numbers - ") + model;
            for (int page = 1; page < score.GetPageCount(); ++page) {
                const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(score, page, name);
                EXPECT_EQ(ink.above, 0) << "page " << page + 1 << ": ink at " << testsupport::BoxText(ink.aboveBox);
            }
        }
    }
}

// High notes of the first page's first system show whole: on paper below
// the top margin, and in both views, which cannot scroll above the
// document's top.
TEST_F(TypedScoresOnPaper, HighNotesOfTheFirstSystemShowWholeOnPaperAndInTheViews)
{
    for (const char* model : {"Piano.qnd", "Voice and piano.qnd", "String quartet.qnd"}) {
        SCOPED_TRACE(model);
        Score score;
        TypeHighNotes(score, model);
        const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(score, 0, "first page");
        EXPECT_EQ(ink.above, 0) << "ink at " << testsupport::BoxText(ink.aboveBox);
        for (const bool pageView : {true, false}) {
            const PageLayout::ArrangeView view{pageView, 30000};
            PageLayout::ArrangePages(score, &view);
            const CSystem& first = *score.GetSystem(0);
            EXPECT_GE(first.GetRect().top - PageLayout::ReachOfSystem(first).above, 0)
                << (pageView ? "page view" : "continuous view");
        }
    }
}

// High notes of a system lower on a page keep off the system above it: the
// page leaves the room between them that the ink of both takes, and the
// printed pages show no symbol on another.
TEST_F(TypedScoresOnPaper, HighNotesOfALowerSystemKeepOffTheSystemAboveIt)
{
    for (const char* model : {"Piano.qnd", "Voice and piano.qnd", "String quartet.qnd"}) {
        SCOPED_TRACE(model);
        Score score;
        TypeHighNotes(score, model);
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.Total(), 0) << census.details;
        for (int n = 1; n < score.GetSystemCount(); ++n) {
            const CSystem& above = *score.GetSystem(n - 1);
            const CSystem& below = *score.GetSystem(n);
            if (above.GetPage() != below.GetPage())
                continue;
            EXPECT_LE(above.GetRect().bottom + PageLayout::ReachOfSystem(above).below,
                      below.GetRect().top - PageLayout::ReachOfSystem(below).above)
                << "system " << n + 1;
        }
    }
}

// Low notes of a page's last system stay above its bottom margin: a system
// whose ink would reach below it goes to the next page, and a page whose
// systems share its height ends its last system's ink on the margin.
TEST_F(TypedScoresOnPaper, LowNotesOfAPagesLastSystemStayAboveItsBottomMargin)
{
    for (const char* model : {"Piano.qnd", "Voice and piano.qnd", "String quartet.qnd"}) {
        for (const int justify : {0, 2}) {
            SCOPED_TRACE(std::string(model) + (justify ? ", systems spread over the page" : ""));
            Score score;
            ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + model));
            score.GetTemplate().m_nVertAdjust = justify;
            CSystem* system = score.GetSystem(0);
            const int last = system->GetStaffCount() - 1;
            for (int s = 0; s < last; ++s)
                Chords(*system->GetStaff(s)->GetVoice(0), s, 60);
            for (int i = 0; i < 8 * 60; ++i)
                system->GetStaff(last)->GetVoice(0)->InsertElement(new CChord(Eighth, 0, -16 - (i * 3) % 5));
            system->Format();
            score.RunScoreWrapAround(0);
            PageLayout::ArrangePages(score, &SheetsView);
            ASSERT_GE(score.GetPageCount(), 2);
            const std::string name = std::string("low notes - ") + model;
            for (int page = 0; page < score.GetPageCount(); ++page) {
                const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(score, page, name);
                EXPECT_EQ(ink.below, 0) << "page " << page + 1 << ": ink at " << testsupport::BoxText(ink.belowBox);
            }
        }
    }
}

// The y of the first system of every page after the first.
std::vector<int> PageTops(const Score& score)
{
    std::vector<int> tops;
    for (int page = 1; page < score.GetPageCount(); ++page)
        tops.push_back(score.GetSystem(PageLayout::GetPageSystems(score, page).first)->GetYOffset());
    return tops;
}

// Objects over the high notes of a later page's first system (a slur over
// them, a dynamic and a text above) stay below the top margin too: as the
// edits that put them there leave the pages, after an undo and redo of
// them, and as the saved score prints. Taken away, they leave the pages as
// they were.
TEST_F(TypedScoresOnPaper, ObjectsOverALaterPagesFirstSystemStayBelowItsTopMargin)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* model : {"Piano.qnd", "Voice and piano.qnd"}) {
        SCOPED_TRACE(model);
        Score score;
        TypeHighNotes(score, model);
        ASSERT_GE(score.GetPageCount(), 3);
        const std::vector<int> without = PageTops(score);

        // Each object inserted as the insert command does it: the owner's
        // edit recorded, the object fitted to its notes, the step closed,
        // its system the active one and the idle work done.
        int steps = 0;
        for (int page = 1; page <= 2; ++page) {
            const int index = PageLayout::GetPageSystems(score, page).first;
            CVoice& voice = *score.GetSystem(index)->GetStaff(0)->GetVoice(0);
            std::vector<CChord*> chords;
            for (CVoiceItem* element : voice.GetElements())
                if (element->IsChord())
                    chords.push_back(static_cast<CChord*>(element));
            ASSERT_GE(chords.size(), 4u);
            auto insert = [&](CChord* owner, CGraphicObject* object) {
                score.AddAction(std::make_unique<CReplaceElementAction>(score, &voice, owner, voice.IndexOf(owner)));
                owner->AddGraphic(object);
                object->AdaptToNotes();
                score.CloseUndoStepText("Insert");
                ++steps;
                score.SetActiveSystem(index, 0);
                for (int i = 0; i < 1000 && score.OnIdle(); ++i) {
                }
            };
            auto* slur = new CSlurObject(chords[0]);
            slur->SetAnchorOffset(3);
            insert(chords[0], slur);
            // A dynamic in the music font and a text, both well above the
            // notes.
            auto* dynamic = new CPlainTextObject(chords[1], "f");
            CFontRecord music(CFontRecord::musicFont);
            music.SetSize(18000);
            dynamic->GetFont().SetRecord(music);
            dynamic->SetOffset(CPoint(0, -32 * 10));
            dynamic->Measure();
            insert(chords[1], dynamic);
            auto* text = new CPlainTextObject(chords[2], "dolce e cantabile");
            text->SetOffset(CPoint(0, -32 * 12));
            text->Measure();
            insert(chords[2], text);
        }
        const std::vector<int> with = PageTops(score);
        EXPECT_NE(with, without);
        ScoreAddress cursor;
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(score.Undo(cursor));
        EXPECT_EQ(PageTops(score), without);
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(score.Redo(cursor));
        EXPECT_EQ(PageTops(score), with);

        const std::string name = std::string("objects over high notes - ") + model;
        const std::string file = folder.filePath(QString::fromStdString(name + ".qnd")).toStdString();
        ASSERT_TRUE(score.OnSaveDocument(file));
        if (const char* pages = std::getenv("MELVORA_TEST_PAGES"))
            score.OnSaveDocument(std::string(pages) + "/" + name + ".qnd");
        Score printed;
        ASSERT_TRUE(printed.OnOpenDocument(file));
        PageLayout::ArrangePages(printed, &SheetsView);
        EXPECT_EQ(PageTops(printed), with);

        auto noInkAbove = [&](Score& paper, const char* what) {
            SCOPED_TRACE(what);
            for (int page = 1; page < paper.GetPageCount(); ++page) {
                const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(paper, page, name);
                EXPECT_EQ(ink.above, 0) << "page " << page + 1 << ": ink at " << testsupport::BoxText(ink.aboveBox);
            }
        };
        noInkAbove(score, "after the edits, undone and redone");
        noInkAbove(printed, "opened to print");
        // Drawn, the texts have the size the pages were laid out for.
        EXPECT_FALSE(PageLayout::AnySystemReachChanged(printed));

    }
}

// The count of a multi-bar rest over the staff under a staff with lyrics
// keeps clear of the lyrics and stands near its own top line: at its place
// over the rest, or, where that meets the lyrics (a rest moved up), just
// above the top line.
TEST_F(TypedScoresOnPaper, AMultiBarRestCountOverTheStaffKeepsOutOfTheLyricsAbove)
{
    const struct {
        const char* what;
        int stemMode;
        int offset;
    } cases[] = {{"on the middle line", 0, 0}, {"stems up", 1, 0}, {"moved up three spaces", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score score;
        ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/Voice and piano.qnd"));
        CSystem* system = score.GetSystem(0);
        ASSERT_EQ(system->GetStaffCount(), 3);
        Song(*system->GetStaff(0)->GetVoice(0), 0, 4);
        auto* rest = new CRest();
        rest->SetBarCount(3);
        rest->SetTraditionalForm(false);
        rest->SetNumberPlacement(+1);
        rest->SetVerticalOffset(c.offset);
        CVoice& upper = *system->GetStaff(1)->GetVoice(0);
        upper.SetStemMode(c.stemMode);
        upper.InsertElement(rest);
        Chords(upper, 1, 1);
        Chords(*system->GetStaff(2)->GetVoice(0), 2, 4);
        system->Format();
        score.LayoutPages(false);
        PageLayout::ArrangeView view{true, 30000};
        PageLayout::ArrangePages(score, &view);

        const CStaff& staff = *system->GetStaff(1);
        const int s = staff.GetSpace();
        auto provider = std::make_unique<InkRecorder>(4.0 * s);
        InkRecorder* rec = provider.get();
        CDC dc(std::move(provider));
        const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, 0, 0);
        score.DrawPage(0, dc, CRect(-1000000, -1000000, 10000000, 10000000), mapping, true);
        dc.Flush();

        CPoint topLine(0, staff.GetOrigin().y - 2 * s);
        mapping.DocToDevicePoint(topLine);
        int counts = 0;
        for (const InkMark& count : rec->Marks()) {
            if (count.kind == InkMark::Text || count.code != '3')
                continue;
            ++counts;
            EXPECT_LE(count.box.bottom(), topLine.y) << "the count runs into its staff";
            EXPECT_GE(count.box.bottom(), topLine.y - 1.5 * s)
                << "the count stands " << (topLine.y - count.box.bottom()) / s << " spaces above its top line";
            // The lyrics' boxes are their lines' (ascent and descent).
            for (const InkMark& lyric : rec->Marks()) {
                if (lyric.kind != InkMark::Text || lyric.box.right() < count.box.left() ||
                    lyric.box.left() > count.box.right())
                    continue;
                EXPECT_GE(count.box.top() - lyric.box.bottom(), s / 4.0)
                    << "the count meets a syllable: " << (count.box.top() - lyric.box.bottom()) / s << " spaces apart";
            }
        }
        EXPECT_EQ(counts, 1);
    }
}

// A sung model with lyrics under the notes: the voice's low notes two and
// three ledger lines under the staff, or two voices in every sung staff,
// the upper one's syllables over the lower one's stems down and its rest at
// the end of every other bar; sharps in every fourth bar. On every page no
// syllable lies on a note or on a staff line, and no symbol on another.
TEST_F(TypedScoresOnPaper, LyricsOfTheSungModelsKeepOffTheNotesAndTheStaffBelow)
{
    // C, A and F under the treble staff: one, two and three ledger lines.
    static constexpr int low[] = {-7, -9, -11, -9};
    const struct {
        const char* model;
        int sungStaves;
        bool lowerVoice;
    } cases[] = {{"Voice and piano.qnd", 1, false}, {"Melody with chord names.qnd", 1, true}, {"Choir SATB.qnd", 4, true}};
    static const char* const words[] = {"Ev", "ning", "falls", "o", "ver", "the", "qui", "et", "hills"};
    constexpr int bars = 24;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Score score;
        ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + c.model));
        CSystem* system = score.GetSystem(0);
        for (int st = 0; st < system->GetStaffCount(); ++st) {
            CStaff& staff = *system->GetStaff(st);
            if (st >= c.sungStaves) {
                Chords(*staff.GetVoice(0), st, bars);
                continue;
            }
            CVoice* upper = staff.GetVoice(0);
            CVoice* lower = nullptr;
            if (c.lowerVoice) {
                ASSERT_EQ(staff.AddVoice(1, true), 1);
                upper = staff.GetVoice(0);
                lower = staff.GetVoice(1);
                upper->SetStemMode(1);
                lower->SetStemMode(-1);
            }
            // The tenor and the bass a fifth lower than the upper voices.
            const int base = st >= 2 ? -4 : 0;
            for (int i = 0; i < 4 * bars; ++i) {
                const int bar = i / 4, beat = i % 4;
                const int alteration = bar % 4 == 3 && beat % 2 == 0 ? 1 : 0;
                const int step = lower ? base + (i * 2) % 5 : low[beat];
                auto* chord = new CChord(CDurationItem::Quarter, 0, step, alteration);
                CLyricSyllable syllable;
                syllable.m_strSyllable = words[i % 9];
                chord->SetSyllable(0, syllable);
                upper->InsertElement(chord);
                if (!lower)
                    continue;
                if (beat == 3 && bar % 2)
                    lower->InsertElement(new CRest(CDurationItem::Quarter, 0));
                else
                    lower->InsertElement(new CChord(CDurationItem::Quarter, 0, step - 2, alteration));
            }
        }
        system->Format();
        score.RunScoreWrapAround(0);
        PageLayout::ArrangePages(score, &SheetsView);
        const std::string name = std::string("lyrics - ") + c.model;
        if (const char* folder = std::getenv("MELVORA_TEST_PAGES"))
            score.OnSaveDocument(std::string(folder) + "/" + name);
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.textOnNote, 0) << census.details;
        EXPECT_EQ(census.Total(), 0) << census.details;
        EXPECT_EQ(TextsOnStaffLines(score), 0);
    }
}

}  // namespace

// A score laid out again for another page comes out as the same score laid
// out for that page from the start: same systems per page, same positions,
// same bar numbers, same saved bytes.
#include "CorpusImportSupport.h"
#include "PageLayoutTestSupport.h"

#include "document/PageMetrics.h"
#include "graphics/SlurObject.h"
#include "graphics/TupletBracketObject.h"
#include "model/elements/Chord.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A4 portrait, A4 landscape and US Letter at 300 dpi, with the small
// unprintable borders a real printer has.
constexpr CPrinterPage kA4{2481, 3507, 2358, 3407, 65, 50, 300, 300};
constexpr CPrinterPage kA4Landscape{3507, 2481, 3407, 2358, 50, 65, 300, 300};
constexpr CPrinterPage kLetter{2550, 3300, 2400, 3200, 75, 50, 300, 300};

// The imported score with a slur and a tuplet bracket over the first notes
// of every system, fitted as the insert command fits them, saved on page A.
std::vector<uint8_t> WithCurves(const std::vector<uint8_t>& imported)
{
    Score score;
    if (!LoadBytes(score, imported))
        return {};
    for (CSystem* system : score.GetSystems()) {
        std::vector<CChord*> chords;
        for (CVoiceItem* element : system->GetStaff(0)->GetVoice(0)->GetElements())
            if (element->GetType() == CVoiceItem::typeChord)
                chords.push_back(static_cast<CChord*>(element));
        if (chords.size() < 6)
            continue;
        auto* slur = new CSlurObject;
        chords[0]->AddGraphic(slur);
        slur->SetAnchorOffset(2);
        auto* bracket = new CTupletBracketObject;
        chords[3]->AddGraphic(bracket);
        bracket->SetAnchorOffset(2);
        system->Format();
        slur->AdaptToNotes();
        bracket->AdaptToNotes();
    }
    return ScoreBytes(score);
}

// Everything the layout decides, as text so that a difference reads.
std::string LayoutOf(const Score& score)
{
    std::ostringstream out;
    out << "pages " << score.GetPageCount() << " paper " << score.GetPaperWidth() << "x" << score.GetPaperHeight()
        << "\n";
    for (int p = 0; p < int(score.GetPageCount()); ++p) {
        const auto [first, last] = PageLayout::GetPageSystems(score, p);
        out << "page " << p << ": " << first << "-" << last << " at " << PageLayout::GetPagePosition(score, p).y
            << "\n";
    }
    for (int i = 0; i < score.GetSystemCount(); ++i) {
        const CSystem* system = score.GetSystem(i);
        out << "system " << i << " page " << system->GetPage() << " y " << system->GetYOffset() << " width "
            << system->GetLineWidth() << " height " << system->GetHeight() << " bar " << system->GetFirstBarNumber()
            << "+" << system->GetStoredBarCount() << "\n";
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            const CStaff* staff = system->GetStaff(s);
            out << " staff " << s << " y " << staff->GetY() << " " << staff->GetSpaceAbove() << "/"
                << staff->GetSpaceBelow() << " x";
            for (int v = 0; v < staff->GetVoiceCount(); ++v)
                for (const CVoiceItem* element : staff->GetVoice(v)->GetElements())
                    for (const CVoiceItem* item = element; item; item = item->GetAttachedItem())
                        out << " " << item->GetStoredX();
            out << "\n";
        }
    }
    return out.str();
}

// The first line where two layouts part, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int line = 1;; ++line) {
        const bool more = bool(std::getline(x, p)) | bool(std::getline(y, q));
        if (!more)
            break;
        if (p != q)
            return "line " + std::to_string(line) + ":\n  " + p.substr(0, 300) + "\n  " + q.substr(0, 300);
        p.clear();
        q.clear();
    }
    return {};
}

class PageRelayout : public ::testing::Test {
protected:
    void TearDown() override { SetDefaultPrinterSource(nullptr); }
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
};

TEST_F(PageRelayout, LayingOutForAnotherPageEqualsLayingOutForItFromTheStart)
{
    struct Case {
        const char* file;
        CPrinterPage from;
        CPrinterPage to;
    };
    // Files of different lengths, each way between two orientations and
    // two paper sizes.
    const Case cases[] = {
        {"coconut_run2.mid", kA4, kA4Landscape},
        {"coconut_run2.mid", kA4Landscape, kA4},
        {"keep_on_rolling.mid", kA4, kLetter},
        {"the_fast_route.mid", kLetter, kA4Landscape},
        {"ultimate_run.mid", kA4Landscape, kLetter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SKIP_WITHOUT_CORPUS(testsupport::CorpusMidiFile(c.file));
        const std::vector<uint8_t> imported = ImportCorpusFile(c.file);
        CFixedPrinterSource from(c.from);
        SetDefaultPrinterSource(&from);
        const std::vector<uint8_t> bytes = WithCurves(imported);
        ASSERT_FALSE(bytes.empty());
        {
            // On its own page the file comes back as it was written.
            Score same;
            ASSERT_TRUE(LoadBytes(same, bytes));
            ASSERT_EQ(ScoreBytes(same), bytes);
        }

        CFixedPrinterSource to(c.to);
        SetDefaultPrinterSource(&to);
        Score fresh;
        ASSERT_TRUE(LoadBytes(fresh, bytes));
        // As a file saved in that orientation opens.
        fresh.SetLandscapeFlag(c.to.paperWidth > c.to.paperHeight);

        SetDefaultPrinterSource(&from);
        Score again;
        ASSERT_TRUE(LoadBytes(again, bytes));
        ASSERT_NE(again.GetPaperWidth(), fresh.GetPaperWidth());
        SetDefaultPrinterSource(&to);
        again.SetLandscape(c.to.paperWidth > c.to.paperHeight);

        const std::string want = LayoutOf(fresh);
        const std::string got = LayoutOf(again);
        EXPECT_GT(fresh.GetPageCount(), 0);
        EXPECT_TRUE(want == got) << FirstDifference(want, got);
        EXPECT_EQ(ScoreBytes(again), ScoreBytes(fresh));
        SetDefaultPrinterSource(nullptr);
    }
}

}  // namespace

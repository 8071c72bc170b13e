// The bar ends a system's voices share: the times a split keeps every bar
// whole, and the place whose time and rank split every voice there.
#include "tests/model/FormatTestSupport.h"

#include <string>

using namespace layouttest;

namespace {

constexpr int Whole = 0;
constexpr int Half = 1;
constexpr int Quarter = 2;
constexpr int Eighth = 3;
constexpr int32_t Bar = CDuration::WholeNote;  // 4/4

class SystemBarEnds : public LayoutTest {
protected:
    // Each voice from a string of values: w h q e for whole to eighth, "."
    // dots the value before, "|" a written barline, "k" a key signature.
    static void Fill(CVoice& voice, const std::string& music)
    {
        for (char c : music) {
            switch (c) {
            case 'w': Note(voice, Whole); break;
            case 'h': Note(voice, Half); break;
            case 'q': Note(voice, Quarter); break;
            case 'e': Note(voice, Eighth); break;
            case '.': static_cast<CDurationItem*>(voice.GetAt(voice.GetCount() - 1))->SetDots(1); break;
            case '|': Add(voice, new CBarline()); break;
            case 'k': Add(voice, new CKeySig(9)); break;
            default: break;
            }
        }
    }

    static std::string Times(const std::vector<CSystem::CommonBarEnd>& ends)
    {
        std::string s;
        for (const auto& end : ends)
            s += (s.empty() ? "" : " ") + std::to_string(end.time.GetTicks() * 4 / Bar);
        return s;
    }

    // Split at the place the bar end names, every voice keeps its notes
    // before the time and its bar line, and gives away every note from the
    // time on (a signature at the time may go either way).
    static std::string SplitFault(const CSystem& system, const CSystem::CommonBarEnd& end)
    {
        const CVoiceItem* at = system.GetStaff(end.staff)->GetVoice(end.voice)->GetAt(end.element);
        if (!at || at->GetStart().GetTicks() != end.time.GetTicks())
            return "the place does not start at the time";
        const int32_t t = end.time.GetTicks();
        for (int s = 0; s < system.GetStaffCount(); ++s)
            for (int v = 0; v < system.GetStaff(s)->GetVoiceCount(); ++v) {
                const CVoice& voice = *system.GetStaff(s)->GetVoice(v);
                const int split = voice.FindIndexAtTime(end.time, at->GetSortRank());
                for (int i = 0; i < voice.GetCount(); ++i) {
                    const CVoiceItem* e = voice.GetAt(i);
                    const int32_t start = e->GetStart().GetTicks();
                    const bool before = start < t || (start == t && e->GetType() == CVoiceItem::typeBarline);
                    const bool after = start > t || (start == t && e->GetSortRank() == CVoiceItem::rankNoteOrRest);
                    if ((before && i >= split) || (after && i < split))
                        return "staff " + std::to_string(s) + " voice " + std::to_string(v) + ": element " +
                               std::to_string(i) + " on the wrong side";
                }
            }
        return "";
    }
};

TEST_F(SystemBarEnds, OnlyTimesEveryVoiceThatGoesOnEndsABarAt)
{
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> staves;  // voices of each staff
        const char* times;                             // in quarters
    } cases[] = {
        {"one voice", {{"qqqqqqqqqq"}}, "4 8"},
        {"two staves alike", {{"qqqqqqqq"}, {"hhhh"}}, "4"},
        {"a half across the bar in the other staff", {{"qqqqqqqqqqqq"}, {"qqqhhqqqq"}}, "8"},
        {"a shorter voice binds only up to its end", {{"qqqq"}, {"wwww"}}, "4 8 12"},
        {"a shorter voice that ends inside a bar", {{"qqqqqq"}, {"wwww"}}, "4 8 12"},
        {"second voice of one staff", {{"qqqqqqqqqqqq", "h.hh.hh"}}, "8"},
        {"written barlines and markers meet", {{"qqqq|qqqq|qqqq"}, {"wwh"}}, "4 8"},
        {"a key signature ends a short bar", {{"qqqkqqqqq"}, {"h.kwq"}}, "3 7"},
        {"eighths and a dotted quarter", {{"eeeeeeeeq.eqq"}, {"wh.q"}}, "4"},
        {"a key signature in one staff moves its bars", {{"qqqkqqqqqqqqq"}, {"qqqqqqqqqqqq"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto system = MakeSystem(int(c.staves.size()), 1);
        for (size_t s = 0; s < c.staves.size(); ++s) {
            CStaff* staff = system->GetStaff(int(s));
            for (size_t v = 0; v < c.staves[s].size(); ++v) {
                if (int(v) >= staff->GetVoiceCount())
                    staff->InsertVoiceAt(int(v), new CVoice(staff));
                Fill(*staff->GetVoice(int(v)), c.staves[s][v]);
            }
        }
        system->Format();
        const std::vector<CSystem::CommonBarEnd> ends = system->GetCommonBarEnds();
        EXPECT_EQ(Times(ends), c.times);
        int lastX = 0;
        for (const auto& end : ends) {
            EXPECT_EQ(SplitFault(*system, end), "") << "at " << end.time.GetTicks() * 4 / Bar;
            EXPECT_GT(end.x, lastX) << "the bar lines stand left to right";
            lastX = end.x;
        }
    }
}

TEST_F(SystemBarEnds, SignaturesOfTheNextBarGoWithItAndBarlinesStay)
{
    // A key change after a written barline in both voices, and a clef
    // change before it in the lower voice only: the split takes both key
    // signatures to the next system, leaves both barlines, and the clef
    // stays at the end of the first system, as a clef before a line break
    // is written.
    auto system = MakeSystem(2, 1);
    CVoice& upper = Voice(*system, 0);
    CVoice& lower = Voice(*system, 1);
    Fill(upper, "qqqq|kqqqq");
    Fill(lower, "w|");
    Add(lower, new CClef(uint8_t(CClefCode::fClef + 8 * 3)));
    Fill(lower, "kw");
    system->Format();
    const auto ends = system->GetCommonBarEnds();
    ASSERT_EQ(Times(ends), "4");
    EXPECT_EQ(SplitFault(*system, ends[0]), "");
    const CVoiceItem* at = system->GetStaff(ends[0].staff)->GetVoice(ends[0].voice)->GetAt(ends[0].element);
    const int rank = at->GetSortRank();
    EXPECT_EQ(upper.FindIndexAtTime(ends[0].time, rank), 5) << "the key signature opens the next bar";
    const int lowerSplit = lower.FindIndexAtTime(ends[0].time, rank);
    EXPECT_EQ(lower.GetAt(lowerSplit)->GetType(), CVoiceItem::typeKeySig);
    EXPECT_EQ(lower.GetAt(lowerSplit - 1)->GetType(), CVoiceItem::typeClef);
    EXPECT_EQ(lower.GetAt(lowerSplit - 2)->GetType(), CVoiceItem::typeBarline);
}

}  // namespace

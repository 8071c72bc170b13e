// Staves of a system move apart where the ink of one would meet the ink of
// its neighbour (the alto's low notes with their ledger lines and stems on
// the tenor's high ones in the choir model), as far as needed and no
// further; staves whose ink keeps apart keep their places exactly; the
// music is never touched, and undo gives the places back.
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/document/ScoreTestSupport.h"

#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/font/MusicFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

class StaveRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        ASSERT_TRUE(score.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/Choir SATB.qnd"));
        ASSERT_EQ(score.GetSystemCount(), 1);
        ASSERT_GE(System().GetStaffCount(), 4);
        // Four bars of crotchets on the middle lines of every staff.
        for (int s = 0; s < System().GetStaffCount(); ++s) {
            CVoice& voice = *System().GetStaff(s)->GetVoice(0);
            for (int i = 0; i < 16; ++i)
                voice.InsertElement(new CChord(CDurationItem::Quarter, 0, i % 3, 0));
        }
        System().Format();
        score.LayoutPages(false);
    }
    void TearDown() override { RemoveMusicFont(); }

    CSystem& System() { return *score.GetSystem(0); }
    std::vector<int> Places()
    {
        std::vector<int> y;
        for (int s = 0; s < System().GetStaffCount(); ++s)
            y.push_back(System().GetStaff(s)->GetY());
        return y;
    }
    // The lowest ink of staff s's chords and the highest of staff s + 1's
    // under it, where they stand at the same x; INT_MAX when they never do.
    int Gap(int s)
    {
        const CStaff& upper = *System().GetStaff(s);
        const CStaff& lower = *System().GetStaff(s + 1);
        int gap = INT_MAX;
        for (const CVoiceItem* a : upper.GetVoice(0)->GetElements())
            for (const CVoiceItem* b : lower.GetVoice(0)->GetElements()) {
                if (!a->IsChord() || !b->IsChord())
                    continue;
                if (a->GetX(true) + a->GetRightExtent() <= b->GetX(true) - b->GetLeftExtent() ||
                    b->GetX(true) + b->GetRightExtent() <= a->GetX(true) - a->GetLeftExtent())
                    continue;
                int up = 0, down = 0, up2 = 0, down2 = 0;
                static_cast<const CChord*>(a)->GetInkReach(up, down);
                static_cast<const CChord*>(b)->GetInkReach(up2, down2);
                gap = std::min(gap, (lower.GetY() - up2) - (upper.GetY() + down));
            }
        return gap;
    }

    ContainerEnvironmentGuard environment;
    ScopedScoreFolder folder;
    Score score;
};

}  // namespace

TEST_F(StaveRoom, StavesMoveApartWhereTheirInkWouldMeetAndOnlyThere)
{
    // Ink within each staff's room: the places the templates give.
    const std::vector<int> placed = Places();
    for (int s = 0; s < System().GetStaffCount(); ++s)
        EXPECT_EQ(System().GetStaff(s)->GetInkRoom(), 0) << s;
    const std::vector<uint8_t> before = ScoreBytes(score);
    const int height = System().GetHeight();

    // The alto goes down below its ledger lines, the tenor up above its
    // own: in bar 2 they would meet.
    const int bar2 = System().GetStaff(1)->GetVoice(0)->GetCount() - 16 + 4;
    ASSERT_EQ(System().GetStaff(2)->GetVoice(0)->GetCount() - 16 + 4, bar2) << "both voices open alike";
    ScoreAddress alto{0, 1, 0, bar2}, tenor{0, 2, 0, bar2};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(score.InsertElementAt(alto, new CChord(CDurationItem::Quarter, 0, -11 - i, 0)));
        ASSERT_TRUE(score.InsertElementAt(tenor, new CChord(CDurationItem::Quarter, 0, 12 + i, 0)));
    }
    score.CloseUndoStepText("Type");
    // The idle work lays the system out and the pages after it.
    for (int k = 0; k < 50 && score.OnIdle(); ++k) {
    }
    const std::vector<int> apart = Places();

    // Only the tenor and the staves under it move, all by one room; the
    // inks of alto and tenor stand a quarter line distance apart at the
    // least, and not much more.
    const int line = score.GetTemplate().m_nNormalLine;
    EXPECT_EQ(apart[0], placed[0]);
    EXPECT_EQ(apart[1], placed[1]);
    const int room = System().GetStaff(1)->GetInkRoom();
    EXPECT_GT(room, 0);
    for (size_t s = 2; s < apart.size(); ++s)
        EXPECT_EQ(apart[s], placed[s] + room) << s;
    EXPECT_EQ(System().GetStaff(0)->GetInkRoom(), 0);
    EXPECT_EQ(System().GetStaff(2)->GetInkRoom(), 0);
    EXPECT_GE(Gap(1), line / 4);
    EXPECT_LE(Gap(1), line / 4 + 2);
    EXPECT_EQ(System().GetHeight(), height + room);
    // The pages were laid out again for the taller system: a new layout
    // changes nothing.
    EXPECT_FALSE(PageLayout::AnySystemReachChanged(score));
    const CRect page = score.GetPageContentRect(0);
    score.LayoutPages(false);
    EXPECT_EQ(score.GetPageContentRect(0), page);

    // The music is the typed music; undo gives back the bytes and the
    // places exactly, redo the room.
    ScoreAddress cursor;
    ASSERT_TRUE(score.Undo(cursor));
    score.SetActiveSystem(-1, 0);
    EXPECT_EQ(ScoreBytes(score), before);
    EXPECT_EQ(Places(), placed);
    ASSERT_TRUE(score.Redo(cursor));
    score.SetActiveSystem(-1, 0);
    EXPECT_EQ(Places(), apart);
}

TEST_F(StaveRoom, TheRoomShrinksWhereTheSystemWouldBeTallerThanThePage)
{
    // Every staff far out of its lines both ways: the rooms wanted make
    // the system taller than a page; a short page lets them shrink alike.
    for (int s = 0; s < System().GetStaffCount(); ++s) {
        CVoice& voice = *System().GetStaff(s)->GetVoice(0);
        for (int i = 0; i < 8; ++i)
            voice.InsertElement(new CChord(CDurationItem::Quarter, 0, i % 2 ? 16 : -16, 0));
    }
    System().Format();
    int wanted = 0;
    for (int s = 0; s < System().GetStaffCount(); ++s)
        wanted += System().GetStaff(s)->GetInkRoom();
    ASSERT_GT(wanted, 0);
    const int tall = System().GetHeight();
    const int staves = tall - wanted;
    // Room for the staves and half the rooms, with the reach of the ink.
    const SystemReach reach = PageLayout::ReachOfSystem(System());
    const int usable = tall - wanted / 2 + reach.above + reach.below;
    score.SetMargins(score.GetLeftMargin(), score.GetTopMargin(), score.GetRightMargin(),
                     score.GetPaperHeight() - score.GetTopMargin() - usable);
    System().Format();
    int shrunk = 0;
    for (int s = 0; s < System().GetStaffCount(); ++s)
        shrunk += System().GetStaff(s)->GetInkRoom();
    EXPECT_LT(shrunk, wanted);
    EXPECT_GE(shrunk, wanted / 2 - System().GetStaffCount());
    EXPECT_EQ(System().GetHeight(), staves + shrunk);
}

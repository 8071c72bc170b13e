// The template system's operations: defaults, naming, inserting and deleting
// stave templates with their joins and staves, joins, channels, layout and
// selection.
#include "model/templates/TemplateSystem.h"

#include "model/templates/InstrumentNames.h"
#include "platform/settings/Settings.h"
#include "platform/archive/Archive.h"

#include "TemplateTestSettings.h"

#include <gtest/gtest.h>

namespace {

// The staves of a score, as template indexes.
struct StaffIndexes : CStaffTemplateIndexes {
    std::vector<int> indexes;
    void RemapTemplateIndexes(const std::function<int(int)>& remap) override
    {
        for (int& t : indexes)
            t = remap(t);
    }
};

std::vector<StaveJoin> Joins(std::initializer_list<StaveJoin> joins)
{
    return joins;
}

std::vector<std::string> Descriptions(const CTemplateSystem& ts)
{
    std::vector<std::string> out;
    for (int i = 0; i < ts.GetCount(); ++i)
        out.push_back(ts.GetTemplate(i)->m_strDescription);
    return out;
}

std::vector<bool> Selection(const CTemplateSystem& ts)
{
    std::vector<bool> out;
    for (int i = 0; i < ts.GetCount(); ++i)
        out.push_back(ts.GetTemplate(i)->m_bSelected);
    return out;
}

TEST(TemplateSystemDefaults, LineDistancesAreMadeEvenTowardZero)
{
    for (auto [in, out] : {std::pair{201, 200}, {-3, -2}, {200, 200}, {1, 0}, {-1, 0}, {121, 120}})
        EXPECT_EQ(CTemplateSystem::MakeEven(in), out) << in;

    ScopedSettingsFile settings("[Defaults]\nNormalLine=201\nSmallLine=-3\nTopSysSpace=6\nSysDist=3\n"
                                "VertAdjust=2\nRedundantKeys=0\nModernDouble=0\nSysSep=1\n");
    CTemplateSystem ts;
    EXPECT_EQ(ts.m_nNormalLine, 200);
    EXPECT_EQ(ts.m_nSmallLine, -2);
    EXPECT_EQ(ts.m_nTopSysSpace, 6);
    EXPECT_EQ(ts.m_nSysDist, 3);
    EXPECT_EQ(ts.m_nVertAdjust, 2);
    EXPECT_FALSE(ts.m_bRedundantKeys);
    EXPECT_FALSE(ts.m_bModernDouble);
    EXPECT_TRUE(ts.m_bSysSep);
    EXPECT_EQ(ts.GetTopSystemSpace(), 1200);
    EXPECT_EQ(ts.GetSystemDistance(), 600);
}

TEST(TemplateSystemDefaults, WithoutSettings)
{
    ScopedSettingsFile settings("");
    CTemplateSystem ts;
    EXPECT_EQ(ts.GetCount(), 1);
    EXPECT_EQ(ts.m_nSmallLine, 120);
    EXPECT_EQ(ts.m_nNormalLine, 200);
    EXPECT_EQ(ts.m_nTopSysSpace, 4);
    EXPECT_EQ(ts.m_nSysDist, 2);
    EXPECT_EQ(ts.m_nVertAdjust, 0);
    EXPECT_EQ(ts.m_nNameAlignment, 1);
    EXPECT_TRUE(ts.m_bRedundantKeys);
    EXPECT_TRUE(ts.m_bModernDouble);
    EXPECT_FALSE(ts.m_bSysSep);
    const CStaveTemplate& t = *ts.GetTemplate(0);
    EXPECT_TRUE(t.m_bSelected);
    EXPECT_EQ(t.GetLowestLine(), -2);
    EXPECT_EQ(t.GetHighestLine(), 2);
    EXPECT_EQ(t.m_nVolume, 80);
    EXPECT_TRUE(t.m_clef.IsTreble());
    EXPECT_EQ(t.GetLineSpacing(ts), 200);
    EXPECT_EQ(ts.GetTemplate(1), nullptr);
    EXPECT_EQ(ts.GetTemplate(-1), nullptr);
}

TEST(TemplateSystemDefaults, ALineDistanceOfZeroDividesAsOne)
{
    ScopedSettingsFile settings("[Defaults]\nNormalLine=1\n");
    CTemplateSystem ts;
    EXPECT_EQ(ts.m_nNormalLine, 0);  // kept as stored
    EXPECT_EQ(SafeLineDivisor(ts.m_nNormalLine), 1);
    EXPECT_EQ(SafeLineDivisor(-200), -200);
    EXPECT_EQ(ts.StaveFromY(5), -1);
}

class ThreeStaves : public ::testing::Test {
protected:
    ScopedSettingsFile settings{"[Defaults]\n"};
    CTemplateSystem ts{3, 4};
};

TEST_F(ThreeStaves, UnnamedTemplatesAreNumberedOnward)
{
    EXPECT_EQ(Descriptions(ts), (std::vector<std::string>{"Unnamed1", "Unnamed2", "Unnamed3"}));
    ASSERT_TRUE(ts.InsertStaveCopy(nullptr, 1, true));
    EXPECT_EQ(Descriptions(ts), (std::vector<std::string>{"Unnamed1", "Unnamed2", "Unnamed4", "Unnamed3"}));
    EXPECT_EQ(ts.m_nUnnamedCounter, 4);
    // A template given a description keeps it.
    ts.GetTemplate(0)->m_strDescription = "Violin";
    ts.NumberUnnamedStaves();
    EXPECT_EQ(ts.GetTemplate(0)->m_strDescription, "Violin");
}

TEST_F(ThreeStaves, TheCopyTakesTheSoundButNotTheGroupOrDescription)
{
    CStaveTemplate& t = *ts.GetTemplate(1);
    t.m_nProgram = 40;
    t.m_nVolume = 90;
    t.m_nGroupSpacing = 3;
    t.m_strFullName = "Violin";
    t.m_strFullNameBetween = "between";
    t.m_bSmall = true;
    t.SetSingleLine();
    t.m_nUsageCount = 7;
    CStaveTemplate::KeyMap map = CStaveTemplate::IdentityMap();
    map[60] = 61;
    t.SetPlaybackMap(map);
    ASSERT_TRUE(ts.InsertStaveCopy(nullptr, 1, false));
    const CStaveTemplate& copy = *ts.GetTemplate(1);
    EXPECT_EQ(copy.m_nProgram, 40);
    EXPECT_EQ(copy.m_nVolume, 90);
    EXPECT_EQ(copy.m_nGroupSpacing, 0);
    EXPECT_EQ(copy.m_nUsageCount, 0);
    EXPECT_EQ(copy.m_strFullName, "Violin");
    EXPECT_EQ(copy.m_strFullNameBetween, "");
    EXPECT_EQ(copy.m_strDescription, "Unnamed4");
    EXPECT_TRUE(copy.m_bSmall);
    EXPECT_EQ(copy.GetLowestLine(), 0);
    EXPECT_EQ(copy.GetHighestLine(), 0);
    EXPECT_TRUE(copy.IsPlaybackMapUsed());
    EXPECT_EQ(copy.GetPlaybackMap()[60], 61);
    EXPECT_EQ(copy.GetLineSpacing(ts), 120);
    EXPECT_EQ(Selection(ts), (std::vector<bool>{true, true, false, false}));
}

class FiveStaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.SetJoin(2, 4, 1);
        ts.SetJoin(0, 2, 0);
        ts.SetJoin(2, 2, 0);
        staves.indexes = {0, 1, 2, 3, 4, 4, 0};
    }
    ScopedSettingsFile settings{"[Defaults]\n"};
    CTemplateSystem ts{5, 4};
    StaffIndexes staves;
};

TEST_F(FiveStaves, InsertingAboveMovesJoinsAndStavesDown)
{
    ASSERT_TRUE(ts.InsertStaveCopy(&staves, 2, false));
    // The copy above template 2 joins the groups that start there; a join
    // that ended at template 2 keeps it.
    EXPECT_EQ(ts.GetJoins(), Joins({{2, 5, 1}, {0, 3, 0}, {2, 3, 0}}));
    EXPECT_EQ(staves.indexes, (std::vector<int>{0, 1, 3, 4, 5, 5, 0}));
    EXPECT_TRUE(ts.GetTemplate(2)->m_bSelected);
    EXPECT_FALSE(ts.GetTemplate(3)->m_bSelected);
    EXPECT_EQ(ts.GetCount(), 6);
}

TEST_F(FiveStaves, InsertingBelowTheLastOfAJoinLeavesIt)
{
    ASSERT_TRUE(ts.InsertStaveCopy(&staves, 4, true));
    EXPECT_EQ(ts.GetJoins(), Joins({{2, 4, 1}, {0, 2, 0}, {2, 2, 0}}));
    EXPECT_EQ(staves.indexes, (std::vector<int>{0, 1, 2, 3, 4, 4, 0}));
}

TEST_F(FiveStaves, InsertingOutsideTheListIsRefused)
{
    EXPECT_FALSE(ts.InsertStaveCopy(&staves, 5, false));
    EXPECT_FALSE(ts.InsertStaveCopy(&staves, -1, true));
    EXPECT_EQ(ts.GetCount(), 5);
}

TEST_F(FiveStaves, DeletingNeverWidensAJoin)
{
    for (int i = 0; i < ts.GetCount(); ++i)
        ts.GetTemplate(i)->m_bSelected = i == 2;
    staves.indexes = {0, 1, 3, 4, 0};
    ts.DeleteSelectedStaves(&staves);
    EXPECT_EQ(ts.GetJoins(), Joins({{2, 3, 1}, {0, 1, 0}}));
    EXPECT_EQ(staves.indexes, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(ts.GetCount(), 4);
}

TEST_F(FiveStaves, DeletingSeveralAtOnce)
{
    for (int i : {0, 3})
        ts.GetTemplate(i)->m_bSelected = true;
    ts.GetTemplate(0)->m_bSelected = true;
    ts.m_nCurrentStave = 4;
    ts.m_nSelectionAnchor = 3;
    staves.indexes = {1, 2, 4};
    ts.DeleteSelectedStaves(&staves);
    // 3 deleted: (2,4) -> (2,3); then 0: (2,3) -> (1,2), (0,2) -> (0,1),
    // (2,2) -> (1,1).
    EXPECT_EQ(ts.GetJoins(), Joins({{1, 2, 1}, {0, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(staves.indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ts.GetCount(), 3);
    EXPECT_EQ(ts.m_nCurrentStave, 2);
    EXPECT_EQ(ts.m_nSelectionAnchor, 2);
    EXPECT_EQ(Selection(ts), (std::vector<bool>{false, false, true}));
}

TEST_F(FiveStaves, DeletingEveryTemplateIsRefused)
{
    for (int i = 0; i < ts.GetCount(); ++i)
        ts.GetTemplate(i)->m_bSelected = true;
    ts.DeleteSelectedStaves(&staves);
    EXPECT_EQ(ts.GetCount(), 5);
}

TEST_F(FiveStaves, JoinKinds)
{
    EXPECT_EQ(ts.GetJoinKind(2, 4), 1);
    EXPECT_EQ(ts.GetJoinKind(0, 2), 0);
    EXPECT_EQ(ts.GetJoinKind(1, 3), 2);
    ts.SetJoin(1, 3, 2);
    EXPECT_EQ(ts.GetJoins().size(), 3u);
    ts.SetJoin(0, 2, 7);
    EXPECT_EQ(ts.GetJoinKind(0, 2), 1);
    ts.SetJoin(0, 2, 0);
    EXPECT_EQ(ts.GetJoinKind(0, 2), 0);
    ts.SetJoin(0, 2, 2);
    EXPECT_EQ(ts.GetJoinKind(0, 2), 2);
    ts.SetJoin(3, 1, 0);
    ts.SetJoin(4, 5, 0);
    EXPECT_EQ(ts.GetJoins().size(), 2u);
}

TEST_F(FiveStaves, AtMost255Templates)
{
    while (ts.GetCount() < CTemplateSystem::MaxStaveTemplates)
        ASSERT_TRUE(ts.InsertStaveCopy(nullptr, 0, true));
    EXPECT_FALSE(ts.InsertStaveCopy(nullptr, 0, true));
    EXPECT_FALSE(ts.AddStaveTemplate(std::make_unique<CStaveTemplate>(4)));
    EXPECT_EQ(ts.GetCount(), 255);
    CTemplateSystem big(1000, 4);
    EXPECT_EQ(big.GetCount(), 255);
}

TEST_F(FiveStaves, GroupSpacingAndPrograms)
{
    ts.GetTemplate(1)->m_nGroupSpacing = 2;
    ts.GetTemplate(3)->m_nGroupSpacing = 5;
    ts.GetTemplate(3)->m_nProgram = 40;
    EXPECT_EQ(ts.GetMaxGroupSpacing(0, 3), 2);
    EXPECT_EQ(ts.GetMaxGroupSpacing(0, 4), 5);
    EXPECT_EQ(ts.GetMaxGroupSpacing(3, 3), 0);
    EXPECT_EQ(ts.GetMaxGroupSpacing(-4, 90), 5);
    std::set<int> programs{99};
    ts.CollectPrograms(programs);
    EXPECT_EQ(programs, (std::set<int>{0, 40}));
}

TEST_F(FiveStaves, ChannelRecord)
{
    EXPECT_FALSE(ts.HasExplicitChannels());
    ts.GetTemplate(1)->m_nMidiChannel = 10;
    EXPECT_TRUE(ts.HasExplicitChannels());
    CArchive out = CArchive::ForWriting();
    ts.WriteChannelRecord(out);
    EXPECT_EQ(out.TakeData(), (std::vector<uint8_t>{1, 5, 0, 10, 0, 0, 0}));

    // After the tag: 7 channels for 5 templates, one above 16.
    const std::vector<uint8_t> record{7, 3, 17, 16, 0, 1, 9, 9, 0xAA};
    CArchive in = CArchive::ForReading(record);
    EXPECT_EQ(ts.ReadChannelRecord(in), 8);
    EXPECT_EQ(in.BytesLeft(), 1u);
    std::vector<int> channels;
    for (int i = 0; i < ts.GetCount(); ++i)
        channels.push_back(ts.GetTemplate(i)->m_nMidiChannel);
    EXPECT_EQ(channels, (std::vector<int>{3, 0, 16, 0, 1}));
}

TEST_F(FiveStaves, Selection)
{
    std::vector<int> changed;
    ts.Select(3, false, &changed);
    EXPECT_EQ(Selection(ts), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(changed, (std::vector<int>{0, 3}));
    ts.MoveSelection(-2, true);
    EXPECT_EQ(Selection(ts), (std::vector<bool>{false, true, true, true, false}));
    EXPECT_EQ(ts.m_nCurrentStave, 1);
    EXPECT_EQ(ts.m_nSelectionAnchor, 3);
    changed.clear();
    ts.Select(1, true, &changed);  // already current: nothing
    EXPECT_TRUE(changed.empty());
    ts.MoveSelection(-2, false);   // no template there
    EXPECT_EQ(ts.m_nCurrentStave, 1);
    ts.MoveSelection(3, false);
    EXPECT_EQ(Selection(ts), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(ts.m_nSelectionAnchor, 4);
}

TEST_F(ThreeStaves, ViewGeometry)
{
    ts.GetTemplate(1)->m_nGroupSpacing = 1;
    // Rows of 1600, 1800 and 1600 under a top space of 800.
    EXPECT_EQ(ts.GetStaveY(0, 0), 1600);
    EXPECT_EQ(ts.GetStaveY(1, 0), 3200);
    EXPECT_EQ(ts.GetStaveY(2, 0), 5000);
    EXPECT_EQ(ts.GetStaveY(0, 1), 800 + 5000 + 400 + 800);
    EXPECT_EQ(ts.GetExtent(), CSize(32000, 800 + 5000 + 400 + 3400 + 800 + 800));
    for (auto [y, n] : {std::pair{0, 0}, {2399, 0}, {2400, 1}, {4199, 1}, {4200, 2}, {5799, 2}, {5800, -1}})
        EXPECT_EQ(ts.StaveFromY(y), n) << y;
}

TEST(InstrumentNames, FromTheSettingsFile)
{
    ScopedSettingsFile settings("[Instr]\n1=Acoustic Grand Piano\n41=Violin\n128=Gunshot\n");
    EXPECT_EQ(GetInstrumentName(0), "Acoustic Grand Piano");
    EXPECT_EQ(GetInstrumentName(40), "Violin");
    EXPECT_EQ(GetInstrumentName(127), "Gunshot");
    EXPECT_EQ(GetInstrumentName(1), "?");
    EXPECT_FALSE(IsSettingsFileSelected());

    CTemplateSystem ts(2, 4);
    ts.GetTemplate(0)->m_strDescription.clear();
    ts.GetTemplate(0)->m_nProgram = 40;
    ts.GetTemplate(1)->m_nProgram = 40;
    ts.NameStavesByInstrument();
    EXPECT_EQ(Descriptions(ts), (std::vector<std::string>{"Violin", "Unnamed2"}));
}

TEST_F(ThreeStaves, NameWidthsFollowTheWidestName)
{
    EXPECT_EQ(ts.m_nFullNameWidth, 0);
    EXPECT_EQ(ts.m_nShortNameWidth, 0);
    const int32_t descriptions = ts.m_nDescriptionWidth;
    EXPECT_GT(descriptions, 0);
    ts.GetTemplate(0)->m_strFullName = "Vl.";
    ts.MeasureNames();
    const int32_t shortName = ts.m_nFullNameWidth;
    EXPECT_GT(shortName, 0);
    ts.GetTemplate(2)->m_strFullNameBetween = "Violoncello";
    ts.GetTemplate(1)->m_strShortNameBetween = "Vc.";
    ts.GetTemplate(1)->m_strDescription = "A much longer description";
    ts.MeasureNames();
    EXPECT_GT(ts.m_nFullNameWidth, 2 * shortName);
    EXPECT_GT(ts.m_nShortNameWidth, 0);
    EXPECT_GT(ts.m_nDescriptionWidth, descriptions);
}

}  // namespace

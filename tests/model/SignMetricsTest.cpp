// Spacing metrics and sort ranks of the signs, and the accidentals a key
// change draws with and without redundant naturals.
#include "model/signs/BarMarker.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/font/MusicGlyphs.h"
#include "shell/core/MainApp.h"
#include "tests/model/SignTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using signtest::SignEnvironmentTest;

struct Metrics {
    int leftExtent, rightExtent, leftSpace, rightSpace;
};

Metrics Measure(const CVoiceItem& item)
{
    return {item.GetLeftExtent(), item.GetRightExtent(), item.GetLeftSpace(), item.GetRightSpace()};
}

void ExpectMetrics(const CVoiceItem& item, Metrics expected, const std::string& what)
{
    const Metrics m = Measure(item);
    EXPECT_EQ(m.leftExtent, expected.leftExtent) << what;
    EXPECT_EQ(m.rightExtent, expected.rightExtent) << what;
    EXPECT_EQ(m.leftSpace, expected.leftSpace) << what;
    EXPECT_EQ(m.rightSpace, expected.rightSpace) << what;
}

class SignMetricsTest : public SignEnvironmentTest {};

TEST_F(SignMetricsTest, ClefAndTimeSignatureFollowTheStaffSpace)
{
    m_staff.space = 256;
    CClef clef;
    ExpectMetrics(clef, {380, 260, 580, 460}, "clef");
    clef.SetNarrow(true);
    ExpectMetrics(clef, {380, 100, 580, 460}, "narrow clef");
    CTimeSig sig;
    ExpectMetrics(sig, {80, 580, 210, 730}, "time signature");

    m_staff.space = 200;
    clef.SetNarrow(false);
    ExpectMetrics(clef, {296, 203, 453, 359}, "clef at 200");
    ExpectMetrics(sig, {62, 453, 164, 570}, "time signature at 200");
}

TEST_F(SignMetricsTest, SortRanks)
{
    CBarline atStart;
    EXPECT_EQ(atStart.GetSortRank(), 5);
    CBarline later;
    later.SetStart(CDuration::NoteValue(2, 0));
    EXPECT_EQ(later.GetSortRank(), 2);
    EXPECT_EQ(CClef().GetSortRank(), 1);
    EXPECT_EQ(CKeySig().GetSortRank(), 3);
    EXPECT_EQ(CTimeSig().GetSortRank(), 4);
    EXPECT_EQ(CBarMarker().GetSortRank(), 2);
}

TEST_F(SignMetricsTest, BarlineReachByKindAndSpacesFromTheStyle)
{
    m_staff.space = 320;  // ten layout units per 1/32 space
    const int left[] = {30, 160, 270, 460, 140, 460};
    const int right[] = {0, 0, 0, 0, 320, 320};
    CMainApp& app = GetMainApp();
    const int saved1 = app.m_nNoteSpace[1], saved2 = app.m_nNoteSpace[2];
    app.m_nNoteSpace[1] = 30;
    app.m_nNoteSpace[2] = 43;
    for (int kind = 0; kind < CBarline::KindCount; ++kind)
        ExpectMetrics(CBarline(kind), {left[kind], right[kind], 300, 430}, "kind " + std::to_string(kind));
    ExpectMetrics(CBarMarker(), {160, 160, 300, 430}, "bar marker");

    // A style with other note spaces moves barlines and markers alike.
    app.m_nNoteSpace[1] = 16;
    app.m_nNoteSpace[2] = 64;
    ExpectMetrics(CBarline(CBarline::startRepeat), {140, 320, 160, 640}, "start repeat, other style");
    ExpectMetrics(CBarMarker(1), {160, 160, 160, 640}, "bar marker, other style");
    app.m_nNoteSpace[1] = saved1;
    app.m_nNoteSpace[2] = saved2;
}

std::string Spell(const std::vector<CKeySig::Symbol>& symbols)
{
    std::string text;
    for (const CKeySig::Symbol& s : symbols) {
        if (!text.empty())
            text += ' ';
        text += char(s.glyph);
        text += std::to_string(s.accidental);
    }
    return text;
}

// S sharp, Q flat, R natural; the number is the accidental whose place the
// symbol takes (negative: flats).
TEST_F(SignMetricsTest, KeyChangeSymbols)
{
    struct Case {
        int from, to;
        const char* redundant;
        const char* plain;
    };
    const Case cases[] = {
        {7, 10, "S1 S2 S3", "S1 S2 S3"},
        {7, 4, "Q-1 Q-2 Q-3", "Q-1 Q-2 Q-3"},
        {10, 6, "R1 R2 R3 Q-1", "Q-1"},        // three sharps to one flat
        {5, 7, "R-1 R-2", "R-1 R-2"},          // two flats to none
        {10, 8, "R2 R3 S1", "S1"},             // three sharps to one
        {8, 10, "S1 S2 S3", "S1 S2 S3"},
        {4, 11, "R-1 R-2 R-3 S1 S2 S3 S4", "S1 S2 S3 S4"},
        {7, 7, "", ""},
        {14, 7, "R1 R2 R3 R4 R5 R6 R7", "R1 R2 R3 R4 R5 R6 R7"},
        // A code past seven sharps, set by hand, draws no more than seven.
        {7, 200, "S1 S2 S3 S4 S5 S6 S7", "S1 S2 S3 S4 S5 S6 S7"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        EXPECT_EQ(Spell(CKeySig::GetSymbols(CKey(c.from), CKey(c.to), true)), c.redundant) << what;
        EXPECT_EQ(Spell(CKeySig::GetSymbols(CKey(c.from), CKey(c.to), false)), c.plain) << what;

        // The right extent makes room for exactly the symbols drawn.
        CKeySig key(uint8_t(c.to));
        key.SetKey(CKey(c.from));
        m_staff.redundantKeys = true;
        EXPECT_EQ(key.GetRightExtent(), 200 * int(CKeySig::GetSymbols(CKey(c.from), CKey(c.to), true).size()))
            << what;
        EXPECT_EQ(key.GetRightSpace(), key.GetRightExtent()) << what;
        m_staff.redundantKeys = false;
        EXPECT_EQ(key.GetRightExtent(), 200 * int(CKeySig::GetSymbols(CKey(c.from), CKey(c.to), false).size()))
            << what;
        EXPECT_EQ(key.GetLeftExtent(), 200 * 40 / 256);
        EXPECT_EQ(key.GetLeftSpace(), 200 * 160 / 256);
    }
}

}  // namespace

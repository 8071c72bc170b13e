// Lyrics under a click, the lyrics caret's moves, and the carets of
// addresses.
#include "HitTestSupport.h"

using namespace hittest;

namespace {

CLyricSyllable Syllable(const std::string& text)
{
    CLyricSyllable s;
    s.m_strSyllable = text;
    return s;
}

// One page, two systems of two staves; staff 0 of system 0 has two voices.
class HitTestLyricsScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddSystem(score, 0, 0, {2, 1}, 1500);
        AddSystem(score, 0, 9000, {1, 1}, 1500);
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 2; ++k)
                for (int v = 0; v < score.GetSystem(s)->GetStaff(k)->GetVoiceCount(); ++v)
                    FillChords(VoiceAt(score, s, k, v), 4);
        SetPages(score, {CPoint(1000, 1000)}, {1});
        score.BuildSpacingTable();
    }
    CChord& ChordAt(int s, int k, int v, int e)
    {
        return *static_cast<CChord*>(VoiceAt(score, s, k, v).GetAt(e));
    }
    // The document point in the middle of character c of the syllable.
    CPoint Inside(const CChord& chord, int verse, int c) const
    {
        CRect box;
        box.UnionRect(chord.GetLyricCaretRect(mapping, verse, c), chord.GetLyricCaretRect(mapping, verse, c + 1));
        mapping.DeviceToDocRect(box);
        return CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    ContainerEnvironmentGuard environment;
    Score score;
    CViewMapping mapping = CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 2, CViewMapping::kUnitsPerInchAtFullZoom / 2, 0, 0);
};

}  // namespace

TEST_F(HitTestLyricsScore, HitReportsTheVoiceThatCarriesTheSyllable)
{
    // Voice 0 is current and has no lyrics; voice 1's chord 2 has two verses.
    CChord& sung = ChordAt(0, 0, 1, 2);
    sung.SetSyllable(0, Syllable("lala"));
    sung.SetSyllable(1, Syllable("lo"));
    ASSERT_EQ(score.GetSystem(0)->GetStaff(0)->GetCurrentVoice(), 0);

    for (const auto& [verse, c] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}}) {
        ScoreAddress a;
        int hitVerse = -1, hitChar = -1;
        const CPoint p = Inside(sung, verse, c);
        ASSERT_TRUE(score.HitTestLyrics(mapping, p, a, hitVerse, hitChar)) << verse << " " << c;
        EXPECT_EQ(a, At(0, 0, 1, 2));
        EXPECT_EQ(hitVerse, verse);
        EXPECT_EQ(hitChar, c);
    }
}

TEST_F(HitTestLyricsScore, SyllablesOfTheStaffAboveAreFound)
{
    // Lyrics placed far below their staff reach into the next staff's band.
    CVoice& voice = VoiceAt(score, 0, 0, 0);
    voice.SetLyricBaseline(12);
    CChord& sung = ChordAt(0, 0, 0, 1);
    sung.SetSyllable(0, Syllable("do"));
    const CPoint p = Inside(sung, 0, 1);
    ASSERT_EQ(score.SystemFromPoint(p), 0);
    ASSERT_EQ(score.GetSystem(0)->StaffFromY(p.y - score.GetSystem(0)->GetOrigin().y), 1)
        << "the point must lie in staff 1's band";
    ScoreAddress a;
    int verse = -1, c = -1;
    ASSERT_TRUE(score.HitTestLyrics(mapping, p, a, verse, c));
    EXPECT_EQ(a, At(0, 0, 0, 1));
    EXPECT_EQ(c, 1);

    // Nothing but the notes under the point: no hit.
    EXPECT_FALSE(score.HitTestLyrics(mapping, CPoint(p.x + 20000, p.y), a, verse, c));
}

TEST_F(HitTestLyricsScore, MoveInLyricsByCharactersSyllablesAndLines)
{
    // Voice (1, 1, 0): chord "la", rest, chord "lilo", rest.
    CVoice& voice = VoiceAt(score, 1, 1, 0);
    delete voice.SetElementAt(1, new CRest);
    delete voice.SetElementAt(3, new CRest);
    ChordAt(1, 1, 0, 0).SetSyllable(0, Syllable("la"));
    ChordAt(1, 1, 0, 2).SetSyllable(0, Syllable("lilo"));
    constexpr int End = Score::LyricEndPosition;
    struct Case {
        int element, position, direction, mode;
        int toElement, toPosition;
    } cases[] = {
        {0, 1, 1, 0, 0, 2},
        {0, 2, 1, 0, 2, 0},        // past the syllable: over the rest to the next chord
        {2, 0, -1, 0, 0, End},     // before it: to the end of the previous syllable
        {2, End, -1, 0, 2, 3},     // the end stands for the syllable's length
        {0, 0, -1, 0, 0, 0},       // start of the line
        {2, 4, 1, 0, 2, 4},        // a rest follows but no chord: nothing moves
        {0, 1, 1, 1, 2, 0},        // by syllables
        {2, 1, -1, 1, 0, End},
        {2, 1, 1, 1, 2, 1},        // no chord after it
        {2, 1, -1, 2, 0, 0},       // to the line's start
        {0, 1, 1, 2, 2, End},      // to its end: the last chord
    };
    for (const Case& c : cases) {
        ScoreAddress a = At(1, 1, 0, c.element);
        int p = c.position;
        score.MoveInLyrics(a, p, 0, c.direction, c.mode);
        EXPECT_EQ(a.element, c.toElement) << c.element << "/" << c.position << " d " << c.direction << " m " << c.mode;
        EXPECT_EQ(p, c.toPosition) << c.element << "/" << c.position << " d " << c.direction << " m " << c.mode;
    }
}

TEST_F(HitTestLyricsScore, CursorPointsAndCarets)
{
    const CSystem& system = *score.GetSystem(1);
    const CPoint origin = system.GetOrigin();
    const int lineY = origin.y + StaffTop;
    const CVoice& voice = VoiceAt(score, 1, 0, 0);
    const CVoiceItem& e1 = *voice.GetAt(1);
    const CVoiceItem& last = *voice.GetAt(3);
    struct Case {
        int element, mode;
        int x;
    } cases[] = {
        {1, 0, origin.x + e1.GetX(false)},
        {1, -1, origin.x + e1.GetX(false) - e1.GetLeftExtent()},
        {1, 1, origin.x + e1.GetX(false) + e1.GetRightSpace()},
        {4, -1, origin.x + last.GetX(false) + last.GetRightSpace()},  // the end: right of the last
        {1, 2, system.GetXAtTime(e1.GetStart())},
    };
    ASSERT_GT(e1.GetRightSpace(), 0);
    for (const Case& c : cases)
        EXPECT_EQ(score.GetCursorPoint(At(1, 0, 0, c.element), c.mode), CPoint(c.x, lineY))
            << c.element << " mode " << c.mode;
    EXPECT_EQ(score.GetCursorPoint(At(7, 0, 0, 0), 0), CPoint(0, 0)) << "no such system";
    VoiceAt(score, 1, 1, 0).DeleteElements();
    EXPECT_EQ(score.GetCursorPoint(At(1, 1, 0, 0), 0), CPoint(origin.x, origin.y + StaffTop + StaffStep));

    // The note caret: 50 wide, four line distances high, from the top line
    // (two staff spaces above the middle line the point stands on).
    EXPECT_EQ(score.GetCaretSize(), CSize(50, 4 * score.GetTemplate().m_nNormalLine));
    const int space = system.GetStaff(0)->GetSpace();
    CRect expected(origin.x + e1.GetX(false), lineY - 2 * space, origin.x + e1.GetX(false) + 50,
                   lineY - 2 * space + 4 * score.GetTemplate().m_nNormalLine);
    mapping.DocToDeviceRect(expected);
    EXPECT_EQ(score.GetCaretRect(mapping, At(1, 0, 0, 4), 0, 0).Width(), expected.Width());
    CVoice& withRest = VoiceAt(score, 1, 0, 0);
    const int x1 = e1.GetStoredX();
    delete withRest.SetElementAt(1, new CRest);
    withRest.GetAt(1)->SetX(x1);
    EXPECT_EQ(score.GetCaretRect(mapping, At(1, 0, 0, 1), 0, 0).top, expected.top);
    EXPECT_EQ(score.GetCaretRect(mapping, At(1, 0, 0, 1), 0, 0).Height(), expected.Height());

    // On a chord the lyric caret, the end position clamped to the syllable.
    CChord& chord = ChordAt(1, 0, 0, 2);
    chord.SetSyllable(0, Syllable("abc"));
    EXPECT_EQ(score.GetCaretRect(mapping, At(1, 0, 0, 2), 0, Score::LyricEndPosition),
              chord.GetLyricCaretRect(mapping, 0, 3));
    EXPECT_LT(score.GetCaretRect(mapping, At(1, 0, 0, 2), 0, 0).left,
              score.GetCaretRect(mapping, At(1, 0, 0, 2), 0, Score::LyricEndPosition).left);
}

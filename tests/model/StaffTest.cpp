// The staff container: voices, voice bands, geometry, copies and joins.
#include "tests/model/SystemTestSupport.h"

#include "model/draw/ViewMapping.h"

using namespace containertest;

namespace {

// Every test starts from a fresh one-staff system on a score double and changes that staff
// directly. The member order matters: the system is built with the score's address, and m_staff
// refers to a staff inside the system, so each must be constructed after the one it depends on.
class StaffTest : public ContainerTest {
protected:
    ScoreDouble m_score{3};
    CSystem m_system{&m_score, CSystem::modeOneStaff};
    CStaff& m_staff = *m_system.GetStaff(0);

    int Space() const { return m_staff.GetSpace(); }
    // Adds voices at the end until there are count of them. It can't remove any, so a test that
    // calls it repeatedly has to go from fewer voices to more.
    void SetVoices(int count)
    {
        while (m_staff.GetVoiceCount() < count)
            m_staff.AddVoice(-1, false);
    }
    // Replaces the staff's whole metrics, not just the two spaces, so anything set there earlier
    // is lost.
    void SetBand(int above, int below)
    {
        CStaff::Metrics m;
        m.spaceAbove = above;
        m.spaceBelow = below;
        m_staff.SetMetrics(m);
    }
};

TEST_F(StaffTest, SixVoicesGetBandsOneLineDistanceHigh)
{
    SetBand(1000, 1200);
    SetVoices(6);
    const int s = Space();
    // Heights are relative to the middle line and grow downwards. Five boundaries one line
    // distance apart separate the six voices, and the outer bands stretch to the space above and
    // below. At a line distance of 200 the bands would be -1000 to -400, -400 to -200, -200 to 0,
    // 0 to 200, 200 to 400 and 400 to 1200.
    const int expected[6][2] = {{-1000, -2 * s}, {-2 * s, -s}, {-s, 0}, {0, s}, {s, 2 * s}, {2 * s, 1200}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        int top, bottom;
        m_staff.GetVoiceBand(n, top, bottom);
        EXPECT_EQ(top, expected[n][0]);
        EXPECT_EQ(bottom, expected[n][1]);
        // The middle of each band maps back to its voice.
        EXPECT_EQ(m_staff.VoiceFromY((top + bottom) / 2), n);
    }
}

TEST_F(StaffTest, BandBoundariesForOtherVoiceCounts)
{
    SetBand(900, 900);
    const int s = Space();
    struct Case {
        int voices;
        std::vector<int> boundaries;
    };
    // Ordered by rising voice count because SetVoices can only add. Three voices have their
    // boundaries at one line distance either side of the middle line, four at two distances and at
    // the middle line itself.
    for (const Case& c : {Case{1, {}}, Case{2, {0}}, Case{3, {-s, s}}, Case{4, {-2 * s, 0, 2 * s}}}) {
        SCOPED_TRACE(c.voices);
        SetVoices(c.voices);
        int top, bottom;
        m_staff.GetVoiceBand(0, top, bottom);
        EXPECT_EQ(top, -900);
        m_staff.GetVoiceBand(c.voices - 1, top, bottom);
        EXPECT_EQ(bottom, 900);
        for (int k = 0; k + 1 < c.voices; ++k) {
            m_staff.GetVoiceBand(k, top, bottom);
            EXPECT_EQ(bottom, c.boundaries[size_t(k)]);
            // Probes one unit either side of the boundary, which leaves open which voice the
            // boundary height itself belongs to.
            EXPECT_EQ(m_staff.VoiceFromY(bottom - 1), k);
            EXPECT_EQ(m_staff.VoiceFromY(bottom + 1), k + 1);
        }
        // Far outside, the first and the last voice.
        EXPECT_EQ(m_staff.VoiceFromY(-100000), 0);
        EXPECT_EQ(m_staff.VoiceFromY(100000), c.voices - 1);
    }
}

TEST_F(StaffTest, LineDistanceZeroDividesAsOne)
{
    m_score.templateSystem.m_nNormalLine = 0;
    SetVoices(3);
    EXPECT_EQ(Space(), 0);
    // With a divisor of one, y = 5 counts as five line distances below the middle line, past the
    // last boundary of three voices, so the result is held at voice 2. Likewise -5 lies above the
    // first boundary of six voices and gives voice 0.
    EXPECT_EQ(m_staff.VoiceFromY(5), 2);
    SetVoices(6);
    EXPECT_EQ(m_staff.VoiceFromY(-5), 0);
}

TEST_F(StaffTest, SmallStavesUseTheSmallLineDistance)
{
    m_score.templateSystem.m_nSmallLine = 140;
    m_score.templateSystem.GetTemplate(1)->m_bSmall = true;
    m_staff.SetTemplateIndex(1);
    EXPECT_EQ(Space(), 140);
    m_staff.SetTemplateIndex(0);
    EXPECT_EQ(Space(), m_score.templateSystem.m_nNormalLine);
}

TEST_F(StaffTest, AddVoiceWithAndWithoutSignatures)
{
    // Set after the staff was built, so the first voice keeps its treble clef while the template
    // now says bass. The two clefs reveal where an added voice got its own.
    m_score.templateSystem.GetTemplate(0)->m_clef = CClefCode(2, 1, 1);
    CVoice& first = *m_staff.GetVoice(0);
    first.InsertElement(new CKeySig(4));
    first.InsertElement(new CTimeSig(CMeter(3, 2).GetWord()));
    first.InsertElement(Quarter());
    first.InsertElement(new CKeySig(9));  // after a note: not a leading signature

    const int plain = m_staff.AddVoice(-1, false);
    EXPECT_EQ(Types(*m_staff.GetVoice(plain)), "2");
    EXPECT_TRUE(static_cast<const CClef*>(m_staff.GetVoice(plain)->GetAt(0))->GetCode().IsBass());

    // Inserting at 0 pushes the old first voice down, yet the new voice still copies that voice's
    // leading clef, key and time signature. The copy stops at the note, so key 9 is left out.
    const int signed_ = m_staff.AddVoice(0, true);
    EXPECT_EQ(signed_, 0);
    const CVoice& voice = *m_staff.GetVoice(0);
    EXPECT_EQ(Types(voice), "2 3 4");
    EXPECT_TRUE(static_cast<const CClef*>(voice.GetAt(0))->GetCode().IsTreble());  // the first voice's
    EXPECT_EQ(static_cast<const CKeySig*>(voice.GetAt(1))->GetCode().GetCode(), 4);
    EXPECT_EQ(voice.GetOwner(), &m_staff);
}

TEST_F(StaffTest, RemoveVoiceHandsItOver)
{
    m_staff.AddVoice(-1, false);
    // The caller owns a removed voice, hence the unique_ptr; release() below gives it back to the
    // staff. An index out of range yields null and removes nothing.
    std::unique_ptr<CVoice> voice(m_staff.RemoveVoiceAt(1));
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(m_staff.GetVoiceCount(), 1);
    EXPECT_EQ(m_staff.RemoveVoiceAt(5), nullptr);
    m_staff.InsertVoiceAt(0, voice.release());
    EXPECT_EQ(m_staff.GetVoiceCount(), 2);
}

TEST_F(StaffTest, StructuralCopyAndClone)
{
    m_staff.SetColor(RGB(0, 0, 128));
    m_staff.SetTemplateIndex(2);
    m_staff.SetExtraSpaces(1, 2);
    m_staff.SetMeter(CMeter(3, 3));
    m_staff.AddVoice(-1, false);
    m_staff.GetVoice(1)->SetStemMode(-1);
    m_staff.SetCurrentVoice(1);
    CStaff::Metrics metrics;
    metrics.y = 700;
    metrics.spaceAbove = 800;
    metrics.topLine = 300;
    m_staff.SetMetrics(metrics);

    // The structural copy takes the colour, template, extra spaces and the voices with their stem
    // modes, but starts with empty voices, the default meter, y at 0 and voice 0 current. Clone()
    // further down keeps those as well and makes its own elements, owned by the cloned voices.
    CStaff copy(&m_system, m_staff);
    EXPECT_EQ(copy.GetColor(), RGB(0, 0, 128));
    EXPECT_EQ(copy.GetTemplateIndex(), 2);
    EXPECT_EQ(copy.GetExtraBelow(), 2);
    EXPECT_EQ(copy.GetMeter().GetWord(), CMeter::DefaultWord);
    EXPECT_EQ(copy.GetY(), 0);
    EXPECT_EQ(copy.GetCurrentVoice(), 0);
    ASSERT_EQ(copy.GetVoiceCount(), 2);
    EXPECT_TRUE(copy.GetVoice(0)->IsEmpty());
    EXPECT_EQ(copy.GetVoice(1)->GetStemMode(), -1);

    std::unique_ptr<CStaff> clone(m_staff.Clone());
    EXPECT_EQ(clone->GetMeter().GetWord(), CMeter(3, 3).GetWord());
    EXPECT_EQ(clone->GetY(), 700);
    EXPECT_EQ(clone->GetMetrics().topLine, 300);
    EXPECT_EQ(clone->GetCurrentVoice(), 1);
    EXPECT_EQ(clone->GetOwner(), &m_system);
    ASSERT_EQ(clone->GetVoiceCount(), 2);
    EXPECT_EQ(clone->GetVoice(0)->GetOwner(), clone.get());
    EXPECT_EQ(Types(*clone->GetVoice(0)), "2");
    EXPECT_NE(clone->GetVoice(0)->GetAt(0), m_staff.GetVoice(0)->GetAt(0));
}

TEST_F(StaffTest, AppendEvensOutTheVoiceCounts)
{
    // A new staff already has one voice, so two additions make three against the single voice of
    // m_staff.
    CStaff other(&m_system, false);
    other.AddVoice(-1, false);
    other.AddVoice(-1, false);
    other.GetVoice(2)->InsertElement(Quarter());
    m_staff.GetVoice(0)->InsertElement(new CKeySig(8));
    m_staff.GetVoice(0)->InsertElement(Quarter());
    // Moves the music rather than copying it, which leaves the other staff's voices empty. Voice 2
    // ends up as clef, key, note: the clef that came with the appended voice is not repeated.
    m_staff.Append(other);
    ASSERT_EQ(m_staff.GetVoiceCount(), 3);
    EXPECT_EQ(Types(*m_staff.GetVoice(0)), "2 3 1");
    // The added voices start with the leading signatures of the first.
    EXPECT_EQ(Types(*m_staff.GetVoice(2)), "2 3 1");
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(other.GetVoice(v)->IsEmpty());
}

TEST_F(StaffTest, SplitMovesEveryVoice)
{
    m_staff.AddVoice(-1, false);
    for (int v = 0; v < 2; ++v) {
        m_staff.GetVoice(v)->InsertElement(Quarter());
        m_staff.GetVoice(v)->InsertElement(Quarter());
        // The split goes by time, so the elements need their start times first. Splitting after
        // one quarter keeps the first note and moves the second.
        Time(*m_staff.GetVoice(v));
    }
    // The structural copy supplies a matching set of empty voices to receive the second halves.
    CStaff other(&m_system, m_staff);
    m_staff.SplitAt(CDuration::NoteValue(2, 0), -1, other);
    for (int v = 0; v < 2; ++v) {
        EXPECT_EQ(Types(*m_staff.GetVoice(v)), "2 1");
        EXPECT_EQ(Types(*other.GetVoice(v)), "2 1");  // the clef the split carries over
    }
}

TEST_F(StaffTest, RectReachesHalfTheSystemDistanceAtTheEnds)
{
    m_system.SetLineWidth(15000);
    m_system.SetXOffset(1500);
    m_system.SetYOffset(2000);
    CStaff* second = new CStaff(&m_system, false);
    m_system.InsertStaffAt(-1, second);
    CStaff::Metrics m;
    m.y = 800;
    m.spaceAbove = 800;
    m.spaceBelow = 900;
    m_staff.SetMetrics(m);
    // Chosen so that the staves meet: the first ends at 2000 + 800 + 900 = 3700 and the second
    // begins at 2000 + 2500 - 800 = 3700.
    m.y = 2500;
    second->SetMetrics(m);
    const int half = m_score.templateSystem.GetSystemDistance() / 2;

    EXPECT_EQ(m_staff.GetOrigin(), CPoint(1500, 2800));
    EXPECT_EQ(m_staff.GetRect(), CRect(0, 2000 - half, 16500, 3700));
    EXPECT_EQ(second->GetRect(), CRect(0, 3700, 16500, 5400 + half));
    // Once the system is the score's first, its top staff reaches up to 0 instead of half a system
    // distance.
    m_score.firstSystem = &m_system;
    EXPECT_EQ(m_staff.GetRect().top, 0);
}

TEST_F(StaffTest, MarginMarkerMetrics)
{
    CStaveTemplate& stave = *m_score.templateSystem.GetTemplate(0);
    stave.m_nSpaceAbove = 4;
    stave.m_nSpaceBelow = 5;
    const int nl = m_score.templateSystem.m_nNormalLine;
    m_staff.SetExtraSpaces(1, 2);
    m_system.SetXOffset(3000);
    CStaff::Metrics m;
    m.y = 1000;
    // The template's 4 spaces plus the 1 extra. The lower end is expected at 5 + 2 = 7 line
    // distances although spaceBelow isn't set here.
    m.spaceAbove = 5 * nl;
    m_staff.SetMetrics(m);

    const CViewMapping mapping(2540000, 2540000, 0, 0);  // 10 document units a pixel
    int x0, x1, top, templateTop, templateBottom, bottom;
    m_staff.GetMarginMetrics(mapping, {}, x0, x1, top, templateTop, templateBottom, bottom);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 12);  // 2.4 mm is 24 pixels here, at most 12
    EXPECT_EQ(top, (1000 - 5 * nl) / 10);
    EXPECT_EQ(templateTop, (1000 - 4 * nl) / 10);
    EXPECT_EQ(templateBottom, (1000 + 5 * nl) / 10);
    EXPECT_EQ(bottom, (1000 + 7 * nl) / 10);

    CStaffViewFlags pages;
    pages.pageView = true;
    m_staff.GetMarginMetrics(mapping, pages, x0, x1, top, templateTop, templateBottom, bottom);
    // In page view the marker keeps its width of 12 pixels but moves left of the edge, ending one
    // pixel short of it.
    EXPECT_EQ(x0, -13);
    EXPECT_EQ(x1, -1);
}

TEST_F(StaffTest, StaleTemplateIndexStillNamesATemplate)
{
    // An index past the last template must still resolve to a real one, here template 2, so
    // GetTemplate() can return a reference.
    m_staff.SetTemplateIndex(200);
    EXPECT_EQ(&m_staff.GetTemplate(), m_score.templateSystem.GetTemplate(2));
}

}  // namespace

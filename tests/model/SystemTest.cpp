// The system container: construction modes and copies, staves by template,
// and the questions asked across all voices.
#include "tests/model/SystemTestSupport.h"

#include "model/containers/SystemLayoutHooks.h"

using namespace containertest;

namespace {

class SystemTest : public ContainerTest {
protected:
    // Six templates, so the staves built below can use the indexes 0 to 5.
    ScoreDouble m_score{6};

    // A system of staves for the given templates, each voice holding the
    // given note values (timed and spaced one step per element).
    std::unique_ptr<CSystem> Build(const std::vector<int>& templates)
    {
        auto system = std::make_unique<CSystem>(&m_score, CSystem::modeEmpty);
        // The index -1 appends. The tests list their templates in rising order, the same order
        // that InsertStaff keeps when it places a new staff.
        for (int t : templates) {
            CStaff* staff = new CStaff(system.get(), true);
            staff->SetTemplateIndex(t);
            system->InsertStaffAt(-1, staff);
        }
        return system;
    }
    // The values are the log2 of the note value: 0 is a whole note, 1 a half, 2 a quarter, 3 an
    // eighth. The leading clef is placed at x 500 and element i at 500 + i * step, so with the
    // default step the first note stands at 1500.
    static void Fill(CVoice& voice, const std::vector<int>& values, int step = 1000)
    {
        for (int value : values)
            voice.InsertElement(Note(value));
        // Timing and spacing run over the elements already in the voice and so come after the last
        // insertion. A test that adds a note later has to call Time again.
        Time(voice);
        Space(voice, 500, step);
    }
};

TEST_F(SystemTest, ConstructionModes)
{
    CSystem one(&m_score, CSystem::modeOneStaff);
    ASSERT_EQ(one.GetStaffCount(), 1);
    EXPECT_EQ(Types(*one.GetStaff(0)->GetVoice(0)), "2");
    EXPECT_EQ(one.GetStaff(0)->GetOwner(), &one);
    CSystem bare(&m_score, CSystem::modeStaffWithoutClef);
    ASSERT_EQ(bare.GetStaffCount(), 1);
    EXPECT_TRUE(bare.GetStaff(0)->GetVoice(0)->IsEmpty());
    CSystem empty(&m_score, CSystem::modeEmpty);
    EXPECT_EQ(empty.GetStaffCount(), 0);
    EXPECT_EQ(empty.GetBarCount(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
}

TEST_F(SystemTest, LayoutHooksRunFromTheConstructorsAndInsertStaff)
{
    // Static variables can be used in the hooks' lambdas without a capture. They keep their values
    // between runs of the test, so they are set to zero here.
    static int placed, formatted;
    placed = formatted = 0;
    SetSystemPlacementHook([](CSystem&) { ++placed; });
    SetSystemFormatHook([](CSystem&) { ++formatted; });
    {
        CSystem one(&m_score, CSystem::modeOneStaff);
        CSystem copy(one);
        // The third run of each hook: the constructor and the copy constructor account for the
        // other two.
        one.InsertStaff(3, false);
    }
    // The hooks are shared by all systems and would still be counting in later tests, so both are
    // taken out before anything else is checked.
    SetSystemPlacementHook(nullptr);
    SetSystemFormatHook(nullptr);
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(formatted, 3);

    CSystem pending(&m_score, CSystem::modeEmpty);
    pending.SetFlags(CSystem::FlagFormatPending);
    pending.Format();
    // Format clears the pending flag, and since it was the only one set, no flag is left.
    EXPECT_EQ(pending.GetFlags(), 0u);
}

TEST_F(SystemTest, StructuralCopyShowsShortNames)
{
    auto system = Build({0, 2});
    system->SetTempo(80);
    system->SetBeamGrouping(1);
    system->SetLeftMargin(4);
    system->SetXOffset(700);
    system->SetColor(RGB(9, 9, 9));
    system->SetBarNumberCorrection(5);
    system->SetFirstBarNumber(12);
    // Of these four only FlagJustify passes to the copy unchanged. The page break and the pending
    // format are dropped, and long names turn into short ones.
    system->SetFlags(CSystem::FlagJustify | CSystem::FlagNewPage | CSystem::FlagFormatPending | CSystem::NamesLong);
    system->GetStaff(1)->GetVoice(0)->InsertElement(Quarter());

    CSystem copy(*system);
    EXPECT_EQ(copy.GetTempo(), 80);
    EXPECT_EQ(copy.GetBeamGrouping(), 1);
    EXPECT_EQ(copy.GetLeftMargin(), 4);
    // The copy is formatted, which sets the indent from the margin byte.
    EXPECT_EQ(copy.GetXOffset(), 4 * 200);
    EXPECT_EQ(copy.GetColor(), RGB(9, 9, 9));
    EXPECT_EQ(copy.GetBarNumberCorrection(), 0);
    EXPECT_EQ(copy.GetFirstBarNumber(), 1);
    EXPECT_EQ(copy.GetFlags(), CSystem::FlagJustify | CSystem::NamesShort);
    ASSERT_EQ(copy.GetStaffCount(), 2);
    EXPECT_EQ(copy.GetStaff(1)->GetTemplateIndex(), 2);
    // The copy takes over the staves and their templates but none of the music: the original voice
    // holds a clef and a quarter here.
    EXPECT_TRUE(copy.GetStaff(1)->GetVoice(0)->IsEmpty());
    EXPECT_EQ(copy.GetStaff(1)->GetOwner(), &copy);

    // A system that shows no names keeps that in the copy; the change to short names applies only
    // where names are shown.
    system->SetNameMode(0);
    EXPECT_EQ(CSystem(*system).GetNameMode(), 0);
}

TEST_F(SystemTest, CloneIsDeep)
{
    auto system = Build({0, 1});
    system->SetYOffset(3000);
    system->SetPage(2);
    system->SetLineWidth(16000);
    system->SetFirstBarNumber(7);
    // Unlike the structural copy, a clone keeps the pending flag and the name mode as they are.
    // FlagNaturalSpacing is the one flag that it drops.
    system->SetFlags(CSystem::FlagFormatPending | CSystem::NamesShort | CSystem::FlagNaturalSpacing);
    Fill(*system->GetStaff(1)->GetVoice(0), {2, 3, 3});

    std::unique_ptr<CSystem> clone(system->Clone());
    EXPECT_EQ(clone->GetYOffset(), 3000);
    EXPECT_EQ(clone->GetPage(), 2);
    EXPECT_EQ(clone->GetLineWidth(), 16000);
    EXPECT_EQ(clone->GetFirstBarNumber(), 7);
    EXPECT_EQ(clone->GetFlags(), CSystem::FlagFormatPending | CSystem::NamesShort);
    ASSERT_EQ(clone->GetStaffCount(), 2);
    const CVoice& voice = *clone->GetStaff(1)->GetVoice(0);
    EXPECT_EQ(clone->GetStaff(1)->GetOwner(), clone.get());
    EXPECT_EQ(voice.GetOwner(), clone->GetStaff(1));
    EXPECT_EQ(Types(voice), "2 1 1 1");
    EXPECT_EQ(voice.GetAt(2)->GetOwner(), &voice);
    // Element 2 is the second note after the clef, so its x from Fill is 500 + 2 * 1000 = 2500.
    EXPECT_EQ(voice.GetAt(2)->GetStoredX(), 2500);
    // The original can go; the clone stands on its own.
    system.reset();
    EXPECT_EQ(clone->GetVoiceCount(), 2);
}

TEST_F(SystemTest, InsertStaffKeepsTemplateOrderAndTakesTheLeadingSignatures)
{
    auto system = Build({1, 4});
    // Gives template 3 a clef of its own, so the bass clef found later must come from the
    // template.
    m_score.templateSystem.GetTemplate(3)->m_clef = CClefCode(2, 1, 1);
    CStaff& first = *system->GetStaff(0);
    first.SetMeter(CMeter(6, 3));
    first.GetVoice(0)->InsertElement(new CKeySig(5));
    first.GetVoice(0)->InsertElement(new CTimeSig(CMeter(6, 3).GetWord()));
    first.GetVoice(0)->InsertElement(Quarter());

    // Template 4 already has a staff, and a second one for the same template is refused with null.
    EXPECT_EQ(system->InsertStaff(4, true), nullptr);
    CStaff* plain = system->InsertStaff(0, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(system->IndexOfStaff(plain), 0);
    EXPECT_EQ(Types(*plain->GetVoice(0)), "2");
    EXPECT_EQ(plain->GetMeter().GetWord(), CMeter::DefaultWord);

    // The first staff is now the one just inserted, without signatures.
    CStaff* bass = system->InsertStaff(3, false, true);
    ASSERT_NE(bass, nullptr);
    // The staves now stand for templates 0, 1 and 4, so the one for template 3 goes in at index 2.
    EXPECT_EQ(system->IndexOfStaff(bass), 2);
    EXPECT_EQ(Types(*bass->GetVoice(0)), "2");
    EXPECT_TRUE(static_cast<const CClef*>(bass->GetVoice(0)->GetAt(0))->GetCode().IsBass());

    // Signatures are taken from whichever staff is first. With the staff of template 0 gone, the
    // one with the key signature and 6/8 leads again. RemoveStaffAt hands the staff to the caller,
    // who has to delete it.
    delete system->RemoveStaffAt(0);
    CStaff* signs = system->InsertStaff(2, true);
    ASSERT_NE(signs, nullptr);
    // Clef, key signature and time signature. The quarter behind them in the first staff is not
    // copied.
    EXPECT_EQ(Types(*signs->GetVoice(0)), "2 3 4");
    EXPECT_EQ(signs->GetMeter().GetWord(), CMeter(6, 3).GetWord());
    std::vector<int> templates;
    for (int i = 0; i < system->GetStaffCount(); ++i)
        templates.push_back(system->GetStaff(i)->GetTemplateIndex());
    EXPECT_EQ(templates, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SystemTest, MatchStaffAndTemplateRanges)
{
    auto system = Build({0, 2, 3, 5});
    auto other = Build({2, 5});
    // Staff 1 has template 2, which is staff 0 in the other system; staff 3 has template 5, which
    // is staff 1 there.
    EXPECT_EQ(system->MatchStaff(1, *other), 0);
    EXPECT_EQ(system->MatchStaff(3, *other), 1);
    EXPECT_EQ(system->MatchStaff(0, *other), 0);  // none: the same index
    EXPECT_EQ(system->MatchStaff(2, *other), 1);  // none: limited to the last

    struct Case {
        int first, last;
        bool found;
        int staffFirst, staffLast;
    };
    // The range is inclusive and turned into staff indexes in place. Templates 1 to 3 cover the
    // staves of templates 2 and 3, at indexes 1 and 2; for 4 to 9 just template 5 has a staff, at
    // index 3. Template 4 alone has none, and a reversed range finds nothing.
    for (const Case& c : {Case{0, 5, true, 0, 3}, Case{1, 3, true, 1, 2}, Case{4, 4, false, 0, 0},
                          Case{3, 1, false, 0, 0}, Case{4, 9, true, 3, 3}}) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        int first = c.first, last = c.last;
        EXPECT_EQ(system->MapTemplateRange(first, last), c.found);
        if (c.found) {
            EXPECT_EQ(first, c.staffFirst);
            EXPECT_EQ(last, c.staffLast);
        }
    }
}

TEST_F(SystemTest, GeometryFromThePageAndTheStaves)
{
    auto system = Build({0, 1});
    m_score.pagePosition = CPoint(2000, 1500);
    system->SetXOffset(300);
    system->SetYOffset(4000);
    system->SetLineWidth(10000);
    CStaff::Metrics m;
    m.y = 800;
    m.spaceAbove = 800;
    m.spaceBelow = 1000;
    system->GetStaff(0)->SetMetrics(m);
    // Only y changes; the second staff keeps the spaces 800 and 1000 set above.
    m.y = 2600;
    system->GetStaff(1)->SetMetrics(m);

    EXPECT_EQ(system->GetOrigin(), CPoint(2300, 5500));
    EXPECT_EQ(system->GetIndent(), 300);
    // The last staff's y plus its space below: 2600 + 1000 = 3600.
    EXPECT_EQ(system->GetHeight(), 3600);
    // The left edge is 0, not the origin's x. The right edge is 2300 + 10000 = 12300 and the
    // bottom 5500 + 3600 = 9100.
    EXPECT_EQ(system->GetRect(), CRect(0, 5500, 12300, 9100));
    // The y is measured from the top of the system. The first staff reaches down to 800 + 1000 =
    // 1800, and a y above the system still gives staff 0.
    EXPECT_EQ(system->StaffFromY(-50), 0);
    EXPECT_EQ(system->StaffFromY(1700), 0);
    EXPECT_EQ(system->StaffFromY(1801), 1);
    EXPECT_EQ(system->GetVoiceCount(), 2);
}

TEST_F(SystemTest, OnsetsAndVoiceLengths)
{
    auto system = Build({0, 1});
    CVoice& upper = *system->GetStaff(0)->GetVoice(0);
    CVoice& lower = *system->GetStaff(1)->GetVoice(0);
    // Clef at 500 and quarters at x 1500, 2500, 3500 and 4500. With the step 1500 the lower voice
    // has its half at 2000 and its eighths at 3500 and 5000, so both voices have a note at x 3500
    // for the time 1/2.
    Fill(upper, {2, 2, 2, 2});
    Fill(lower, {1, 3, 3}, 1500);  // ends at 3/4
    const CDuration quarter = CDuration::NoteValue(2, 0);
    const CDuration half = CDuration::NoteValue(1, 0);
    const CDuration eighth = CDuration::NoteValue(3, 0);

    EXPECT_TRUE(system->IsCommonOnset(CDuration()));
    EXPECT_FALSE(system->IsCommonOnset(quarter));
    EXPECT_TRUE(system->IsCommonOnset(half));
    EXPECT_FALSE(system->HasEqualVoiceLengths());
    // A fourth quarter's worth brings the lower voice from 3/4 to a whole note, the length of the
    // upper one.
    lower.InsertElement(Note(2));
    Time(lower);
    EXPECT_TRUE(system->HasEqualVoiceLengths());
    EXPECT_TRUE(system->IsCommonOnset(CDuration::NoteValue(0, 0)));  // both ends

    // x at a time: the smaller left edge of the notes starting there.
    system->SetXOffset(100);
    // Chords not laid out yet have no left extent: the x itself.
    EXPECT_EQ(system->GetXAtTime(half), 100 + 3500);
    // A quarter in only one voice still gives its note.
    EXPECT_EQ(system->GetXAtTime(quarter), 100 + 2500);
    // No note starts at 5/8 in the upper voice: the lower one's eighth.
    EXPECT_EQ(system->GetXAtTime(AddDurations(half, eighth)), 100 + 5000);
}

TEST_F(SystemTest, SnappingTimesToCommonBoundaries)
{
    auto system = Build({0, 1});
    CVoice& upper = *system->GetStaff(0)->GetVoice(0);
    CVoice& lower = *system->GetStaff(1)->GetVoice(0);
    // Upper: clef, half, quarter, quarter. Lower: clef, quarter x 4.
    Fill(upper, {1, 2, 2});
    // The upper voice has onsets at 0, 1/2 and 3/4, the lower one at each quarter, so 1/4 is the
    // only onset that they do not share.
    Fill(lower, {2, 2, 2, 2});

    CDuration time = CDuration::NoteValue(2, 0);  // 1/4: only the lower voice
    // The time is passed by reference and moved to the boundary found, while the x there is the
    // result. It has to be set anew before the next call.
    const int back = system->SnapTimeBackward(time, -1);
    EXPECT_EQ(time.GetTicks(), 0);
    // Both voices stand at their first note, x 1500.
    EXPECT_EQ(back, 1500);

    time = CDuration::NoteValue(2, 0);
    system->SnapTimeForward(time, -1);
    // A whole note has 16384 ticks, so the next common onset, 1/2, is at 8192.
    EXPECT_EQ(time.GetTicks(), 8192);

    // At the end of every voice the larger end x is taken.
    time = CDuration::NoteValue(0, 0);
    const int end = system->SnapTimeForward(time, -1);
    EXPECT_EQ(time.GetTicks(), 16384);
    EXPECT_EQ(end, std::max(upper.GetXAtIndex(upper.GetCount()), lower.GetXAtIndex(lower.GetCount())));
}

TEST_F(SystemTest, BarCountComesFromTheFirstVoice)
{
    auto system = Build({0});
    CVoice& voice = *system->GetStaff(0)->GetVoice(0);
    voice.InsertElement(Note(0));
    voice.InsertElement(new CBarline);
    voice.InsertElement(Note(0));
    voice.InsertElement(new CBarline(CBarline::final, 0));
    Time(voice);
    // Two bar lines give two bars; the final one closes the second bar and does not open a third.
    EXPECT_EQ(system->GetBarCount(), 2);

    // A first voice that ends earlier than another: the longer one counts,
    // so that the next system's numbers do not repeat.
    auto two = Build({0, 1});
    CVoice& upper = *two->GetStaff(0)->GetVoice(0);
    CVoice& lower = *two->GetStaff(1)->GetVoice(0);
    // The first voice has one whole note and no bar line, against three closed bars in the second.
    upper.InsertElement(Note(0));
    for (int bar = 0; bar < 3; ++bar) {
        lower.InsertElement(Note(0));
        lower.InsertElement(new CBarline);
    }
    Time(upper);
    Time(lower);
    EXPECT_EQ(two->GetBarCount(), 3);
}

TEST_F(SystemTest, DetachedStavesBelongToTheCaller)
{
    auto system = Build({0, 1, 2});
    std::unique_ptr<CStaff> staff(system->RemoveStaffAt(1));
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(system->GetStaffCount(), 2);
    // An index past the end gives null and leaves the staves as they are.
    EXPECT_EQ(system->RemoveStaffAt(7), nullptr);
    // Each level is detached in turn, staff, voice and clef, and each is freed by its own pointer.
    // A container that still held on to what it gave away would free it a second time.
    std::unique_ptr<CVoice> voice(staff->RemoveVoiceAt(0));
    std::unique_ptr<CVoiceItem> clef(voice->RemoveElementAt(0));
    EXPECT_EQ(clef->GetType(), CVoiceItem::typeClef);
}

}  // namespace

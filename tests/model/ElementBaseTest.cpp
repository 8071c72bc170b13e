// The element base: the attached chain, copies, geometry and the drawing
// pass switch.
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "tests/model/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace elementtest;

namespace {

// An element that counts its deletions, standing for a bar marker.
class CountedItem : public CVoiceItem {
public:
    // Borrows the caller's counter, which must therefore outlive the item and its clones.
    explicit CountedItem(int* deletions) : m_deletions(deletions) {}
    ~CountedItem() override { ++*m_deletions; }
    // The copy gets the same counter pointer, so deleting a clone adds to the same total as
    // deleting the original.
    CVoiceItem* Clone() const override
    {
        auto* copy = new CountedItem(m_deletions);
        CopyBaseTo(*copy);
        return copy;
    }
    int GetType() const override { return typeBarMarker; }
    // The four widths differ on purpose of telling them apart: the bounds test below can see from
    // the result which of them was used.
    int GetLeftExtent() const override { return 10; }
    int GetRightExtent() const override { return 400; }
    int GetLeftSpace() const override { return 30; }
    int GetRightSpace() const override { return 100; }
    int GetSortRank() const override { return rankBarMarker; }
    void Draw(CDC&, const CViewMapping&) override {}

private:
    int* m_deletions;
};

// Makes an address that differs for each n. No voice lives there, so a test may compare the
// pointer but must not follow it.
CVoice* FakeVoice(uintptr_t n)
{
    return reinterpret_cast<CVoice*>(n * 64);
}

}  // namespace

// Builds a chain of three by hanging each item on the one before. Only the rest is destroyed
// directly, so a count of 3 shows that the deletion travels down the whole chain.
TEST(ElementBase, DeletingAnElementDeletesItsChain)
{
    int deletions = 0;
    auto* first = new CountedItem(&deletions);
    first->SetAttachedItem(new CountedItem(&deletions));
    first->GetAttachedItem()->SetAttachedItem(new CountedItem(&deletions));
    {
        // The inner scope ends the rest's life before the count is checked.
        CRest rest;
        rest.SetAttachedItem(first);
    }
    EXPECT_EQ(deletions, 3);
}

// Attaching passes ownership to the chord, and detaching passes it back to the caller. The counter
// follows this: 1 after the replacement, still 1 after the detach, 2 once the detached item is
// deleted.
TEST(ElementBase, AttachingReplacesTheChainAndSharesTheOwner)
{
    int deletions = 0;
    CChord chord;
    chord.SetOwner(FakeVoice(1));
    chord.SetAttachedItem(new CountedItem(&deletions));
    EXPECT_EQ(chord.GetAttachedItem()->GetOwner(), FakeVoice(1));
    // The first item is deleted by this call, so a pointer to it kept from before would dangle.
    chord.SetAttachedItem(new CountedItem(&deletions));
    EXPECT_EQ(deletions, 1);
    // A later change of owner must reach items that are already attached, not just those attached
    // afterwards.
    chord.SetOwner(FakeVoice(2));
    EXPECT_EQ(chord.GetAttachedItem()->GetOwner(), FakeVoice(2));

    // The caller owns the detached item from here on, hence the unique_ptr.
    std::unique_ptr<CVoiceItem> detached(chord.DetachAttachedItem());
    EXPECT_EQ(chord.GetAttachedItem(), nullptr);
    detached.reset();
    EXPECT_EQ(deletions, 2);
    // With nothing attached the call does nothing, so the count stays at 2.
    chord.DeleteAttachedChain();
    EXPECT_EQ(deletions, 2);
}

TEST(ElementBase, CloneCopiesBaseFieldsAndTheChainButNotTheIndex)
{
    int deletions = 0;
    CRest rest(3, 1);
    rest.SetX(777);
    rest.SetOwner(FakeVoice(3));
    rest.SetStart(CDuration::FromParts(4096, 1));
    rest.SetClef(CClefCode(CClefCode::fClef, 1, 1));
    rest.SetKey(CKey(9));
    rest.SetMeter(CMeter(3, 2));
    rest.SetColor(RGB(1, 2, 3));
    // Set to a value other than 0, so that the 0 expected in the copy shows the index was left
    // behind.
    rest.SetIndex(12);
    rest.SetBarCount(0);
    rest.SetVerticalOffset(-2);
    rest.SetPositionFixed(true);
    rest.SetAttachedItem(new CountedItem(&deletions));
    rest.GetAttachedItem()->SetAttachedItem(new CountedItem(&deletions));

    std::unique_ptr<CVoiceItem> copy(rest.Clone());
    // The cast to a reference throws if Clone returned another class.
    const CRest& r = dynamic_cast<const CRest&>(*copy);
    EXPECT_EQ(r.GetStoredX(), 777);
    EXPECT_EQ(r.GetOwner(), FakeVoice(3));
    EXPECT_TRUE(IsEqualDuration(r.GetStart(), rest.GetStart()));
    EXPECT_EQ(r.GetClef(), rest.GetClef());
    EXPECT_EQ(r.GetKey(), CKey(9));
    EXPECT_EQ(r.GetMeter(), CMeter(3, 2));
    EXPECT_EQ(r.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(r.GetIndex(), 0u);
    EXPECT_EQ(r.GetVerticalOffset(), -2);
    EXPECT_TRUE(r.IsPositionFixed());
    EXPECT_EQ(r.GetDots(), 1);
    ASSERT_NE(r.GetAttachedItem(), nullptr);
    // The copy must have its own chain; a shared one would be deleted twice.
    EXPECT_NE(r.GetAttachedItem(), rest.GetAttachedItem());
    ASSERT_NE(r.GetAttachedItem()->GetAttachedItem(), nullptr);
    // Deletes the copy's two items. The rest still holds its own two, so the count is 2 and not 4.
    copy.reset();
    EXPECT_EQ(deletions, 2);
}

TEST(ElementBase, ChordCloneIsDeep)
{
    CChord chord(1, 0, 4, -1);
    chord.ToggleHead(6);
    chord.SetTies(false, true);
    chord.SetStemDirection(CChord::stemDown);
    CLyricSyllable s;
    s.m_strSyllable = "ho";
    chord.SetSyllable(1, s);
    std::unique_ptr<CVoiceItem> copy(chord.Clone());
    CChord& c = dynamic_cast<CChord&>(*copy);
    // The original's lyric is changed after cloning. The copy must still answer "ho", which it
    // would not if the two shared their verse storage.
    s.m_strSyllable = "changed";
    chord.SetSyllable(1, s);
    CLyricSyllable out;
    ASSERT_TRUE(c.GetSyllable(1, out));
    EXPECT_EQ(out.m_strSyllable, "ho");
    EXPECT_EQ(c.GetHeadCount(), 2);
    // Head 1 is the one toggled in at step 6, above step 4; it matches the second argument of
    // SetTies.
    EXPECT_TRUE(c.IsTied(1));
    EXPECT_EQ(c.GetStemDirection(), CChord::stemDown);
}

TEST(ElementBase, PageAnchorCloneKeepsThePageButNotThePoint)
{
    CPageAnchor anchor;
    anchor.SetAnchorPoint(CPoint(5, 6));
    anchor.SetPageIndex(4);
    anchor.SetX(300);
    std::unique_ptr<CVoiceItem> copy(anchor.Clone());
    const CPageAnchor& a = dynamic_cast<const CPageAnchor&>(*copy);
    EXPECT_EQ(a.GetPageIndex(), 4);
    EXPECT_EQ(a.GetAnchorPoint(), CPoint(0, 0));
    // The copy answers 0 although 300 was set on the original.
    EXPECT_EQ(a.GetX(true), 0);
    // The bare copy is a plain chord, not another anchor.
    std::unique_ptr<CDurationItem> bare(anchor.CloneBare());
    EXPECT_EQ(bare->GetType(), CVoiceItem::typeChord);
}

// The type codes are written as numbers, so renumbering the constants fails here. The same codes
// select the class in CreateVoiceItem. A page anchor answers as a chord and as a timed item, so
// code that must leave anchors out has to look at the type.
TEST(ElementBase, ConstantAnswersByClass)
{
    CRest rest;
    CChord chord;
    CPageAnchor anchor;
    int deletions = 0;
    CountedItem marker(&deletions);
    const struct {
        const CVoiceItem& item;
        int type;
        bool duration, chord, noteOrRest;
    } cases[] = {
        {rest, 0, true, false, true},
        {chord, 1, true, true, true},
        {anchor, 7, true, true, true},
        {marker, 6, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item.GetType(), c.type);
        EXPECT_EQ(c.item.HasDuration(), c.duration);
        EXPECT_EQ(c.item.IsTimed(), c.duration);
        EXPECT_EQ(c.item.IsChord(), c.chord);
        EXPECT_EQ(c.item.IsNoteOrRest(), c.noteOrRest);
        EXPECT_EQ(c.item.GetAttachPoint(1, 0), CPoint(0, 0));
    }
    EXPECT_TRUE(marker.GetDuration().IsZero());
}

class ElementGeometry : public ElementEnvironmentTest {};

// The x is added to the staff origin: 1500 + 250 = 1750. The box reaches three staff spaces up and
// down, 3 * 180 = 540. On the left it takes the space of 30 rather than the extent of 10, on the
// right the extent of 400 rather than the space of 100, which here is the larger of each pair.
TEST_F(ElementGeometry, PositionAndBoundsFollowTheStaff)
{
    m_env.origin = CPoint(1500, 4000);
    m_env.space = 180;
    m_env.voiceIndex = 2;
    int deletions = 0;
    CountedItem item(&deletions);
    item.SetX(250);
    EXPECT_EQ(item.GetPosition(), CPoint(1750, 4000));
    EXPECT_EQ(item.GetBoundingRect(), CRect(1750 - 30, 4000 - 540, 1750 + 400, 4000 + 540));
    EXPECT_EQ(item.GetVoiceIndex(), 2);
}

// The second call reverses each of the three flags, so a flag that a call failed to write would
// show.
TEST(ElementBase, DrawPassSwitchSetsAllThree)
{
    SetItemDrawPasses(true, false, false);
    EXPECT_TRUE(IsBackgroundPass());
    EXPECT_FALSE(IsMusicPass());
    EXPECT_FALSE(IsForegroundPass());
    SetItemDrawPasses(false, true, true);
    EXPECT_FALSE(IsBackgroundPass());
    EXPECT_TRUE(IsMusicPass());
    EXPECT_TRUE(IsForegroundPass());
}

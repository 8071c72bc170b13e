// The voice cursor: times and the context in force along a voice, chain
// mode, seeking, and the neighbour lookups of elements.
#include "tests/model/SystemTestSupport.h"

using namespace containertest;

namespace {

class CursorTest : public ContainerTest {
protected:
    CStaff m_staff{nullptr, false};
    // This refers to a voice inside m_staff, so m_staff has to be declared first: members are
    // initialised in the order of declaration.
    CVoice& m_voice = *m_staff.GetVoice(0);
};

TEST_F(CursorTest, EmptyVoiceIsAtTheEnd)
{
    CVoiceCursor cursor;
    EXPECT_TRUE(cursor.IsAtEnd());
    EXPECT_FALSE(cursor.Reset());  // no voice yet
    cursor.Attach(&m_voice);
    EXPECT_TRUE(cursor.IsAtEnd());
    EXPECT_EQ(cursor.GetElement(), nullptr);
    // Stepping at the end is allowed and changes neither index nor time.
    cursor.Next();
    EXPECT_TRUE(cursor.IsAtEnd());
    EXPECT_EQ(cursor.GetIndex(), 0);
    EXPECT_TRUE(cursor.GetTime().IsZero());
}

TEST_F(CursorTest, ClefKeyAndTwoQuarters)
{
    m_voice.InsertElement(new CClef(CClefCode(2, 1, 1).GetCode()));
    m_voice.InsertElement(new CKeySig(8));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(Quarter());

    CVoiceCursor cursor;
    cursor.Attach(&m_voice);
    std::vector<int32_t> times;
    std::vector<int> keys;
    std::vector<bool> bass;
    for (; !cursor.IsAtEnd(); cursor.Next()) {
        times.push_back(cursor.GetTime().GetTicks());
        keys.push_back(cursor.GetKey().GetCode());
        bass.push_back(cursor.GetClef().IsBass());
    }
    // The clef and the key signature take no time, so the first quarter still starts at 0. A
    // quarter lasts 4096 ticks, which puts the second one at 4096.
    EXPECT_EQ(times, (std::vector<int32_t>{0, 0, 0, 4096}));
    // The context reported at an element is the one before it.
    EXPECT_EQ(keys, (std::vector<int>{7, 7, 8, 8}));
    EXPECT_EQ(bass, (std::vector<bool>{false, true, true, true}));
    // Past the last element the time is the length of the voice, 2 * 4096, and the index equals
    // the element count.
    EXPECT_EQ(cursor.GetTime().GetTicks(), 8192);
    EXPECT_EQ(cursor.GetIndex(), 4);
}

TEST_F(CursorTest, StartsFromTheStaffContext)
{
    m_staff.SetMeter(CMeter(6, 3));
    m_voice.InsertElement(new CTimeSig(CMeter(3, 2).GetWord()));
    m_voice.InsertElement(Quarter());
    CVoiceCursor cursor;
    cursor.Attach(&m_voice);
    // The cursor stands on the time signature here, so the staff's 6/8 is still in force; the 3/4
    // applies after the step beyond it.
    EXPECT_EQ(cursor.GetMeter().GetWord(), CMeter(6, 3).GetWord());
    EXPECT_TRUE(cursor.GetClef().IsTreble());
    EXPECT_EQ(cursor.GetVoiceIndex(), 0);
    // Reset clears the scratch values along with the context, so this 9 must read 0 afterwards.
    cursor.m_scratch[5] = 9;
    cursor.Next();
    EXPECT_EQ(cursor.GetMeter().GetWord(), CMeter(3, 2).GetWord());
    cursor.Reset();
    EXPECT_EQ(cursor.GetMeter().GetWord(), CMeter(6, 3).GetWord());
    EXPECT_EQ(cursor.m_scratch[5], 0);
}

TEST_F(CursorTest, ChainModeVisitsTheAttachedMarkerAtTheNotesEnd)
{
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(Quarter());
    CBarMarker* marker = new CBarMarker;
    m_voice.GetAt(0)->SetAttachedItem(marker);

    CVoiceCursor chain;
    // The second argument turns chain mode on. With 0, further down, the marker is passed over and
    // the same voice takes two steps.
    chain.Attach(&m_voice, 1);
    std::vector<const CVoiceItem*> seen;
    std::vector<int> indexes;
    std::vector<int32_t> times;
    for (; !chain.IsAtEnd(); chain.Next()) {
        seen.push_back(chain.GetElement());
        indexes.push_back(chain.GetIndex());
        times.push_back(chain.GetTime().GetTicks());
    }
    EXPECT_EQ(seen, (std::vector<const CVoiceItem*>{m_voice.GetAt(0), marker, m_voice.GetAt(1)}));
    // The marker has no index of its own and reports that of its note. Its time is the note's end,
    // 4096, and since it adds no duration the next note starts there too.
    EXPECT_EQ(indexes, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(times, (std::vector<int32_t>{0, 4096, 4096}));

    CVoiceCursor plain;
    plain.Attach(&m_voice, 0);
    int steps = 0;
    for (; !plain.IsAtEnd(); plain.Next())
        ++steps;
    EXPECT_EQ(steps, 2);
}

TEST_F(CursorTest, Seeking)
{
    for (int i = 0; i < 4; ++i)
        m_voice.InsertElement(Quarter(i));
    CVoiceCursor cursor;
    cursor.Attach(&m_voice);
    EXPECT_TRUE(cursor.SeekIndex(3));
    EXPECT_EQ(cursor.GetTime().GetTicks(), 3 * 4096);
    EXPECT_TRUE(cursor.SeekIndex(1));  // behind: through a reset
    EXPECT_EQ(cursor.GetTime().GetTicks(), 4096);
    // A failed seek leaves the cursor at the end, from where the next seek has to go back.
    EXPECT_FALSE(cursor.SeekIndex(9));
    EXPECT_TRUE(cursor.IsAtEnd());

    // An element earlier than the current one is found through the reset.
    EXPECT_TRUE(cursor.SeekIndex(3));
    EXPECT_TRUE(cursor.SeekElement(m_voice.GetAt(1)));
    EXPECT_EQ(cursor.GetIndex(), 1);
    // Seeking the element the cursor already stands on succeeds as well.
    EXPECT_TRUE(cursor.SeekElement(m_voice.GetAt(1)));

    // An element of another voice switches the cursor to it.
    CVoice& other = *m_staff.GetVoice(m_staff.AddVoice(-1, false));
    other.InsertElement(Quarter());
    EXPECT_TRUE(cursor.SeekElement(other.GetAt(1)));
    EXPECT_EQ(cursor.GetVoice(), &other);
    EXPECT_EQ(cursor.GetVoiceIndex(), 1);

    // This chord was put into no voice, so there is nowhere to look for it.
    CChord stray;
    EXPECT_FALSE(cursor.SeekElement(&stray));
}

TEST_F(CursorTest, NeighbourLookups)
{
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));  // 0
    m_voice.InsertElement(Quarter());                         // 1
    m_voice.InsertElement(new CRest);                         // 2
    m_voice.InsertElement(new CBarline);                      // 3
    m_voice.InsertElement(Quarter());                         // 4
    CBarMarker* marker = new CBarMarker;
    // The marker hangs on the rest, so the order of elements is 2, marker, 3.
    m_voice.GetAt(2)->SetAttachedItem(marker);

    EXPECT_EQ(GetPreviousChord(m_voice.GetAt(1)), nullptr);
    // The chord lookups pass over the barline and the rest between the two quarters, and over the
    // clef at the start. Without a chord on that side they answer null.
    EXPECT_EQ(GetPreviousChord(m_voice.GetAt(4)), m_voice.GetAt(1));
    EXPECT_EQ(GetNextChord(m_voice.GetAt(0)), m_voice.GetAt(1));
    EXPECT_EQ(GetNextChord(m_voice.GetAt(1)), m_voice.GetAt(4));
    EXPECT_EQ(GetNextChord(m_voice.GetAt(4)), nullptr);
    // Unlike the chord lookups, this one stops at every kind of element. An attached marker comes
    // right after its host, and from the marker the search goes on with the host's successor.
    EXPECT_EQ(GetNextElement(m_voice.GetAt(1)), m_voice.GetAt(2));
    EXPECT_EQ(GetNextElement(m_voice.GetAt(2)), marker);
    EXPECT_EQ(GetNextElement(marker), m_voice.GetAt(3));
    EXPECT_EQ(GetNextElement(m_voice.GetAt(4)), nullptr);
}

}  // namespace

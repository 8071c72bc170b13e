// Notes played in real time becoming rests, dotted and tied chords.
#include "model/containers/TimedNotes.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/KeySig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Units of 1/128 whole note with a crotchet beat (r = 2): 8 ticks a unit.
QuantizedChord Event(uint32_t startUnits, uint32_t endUnits, std::initializer_list<uint8_t> keys)
{
    QuantizedChord chord;
    chord.start = startUnits << 3;
    chord.end = endUnits << 3;
    for (uint8_t key : keys)
        chord.AddPitch(key);
    return chord;
}

// "c2." for a dotted half chord, "r4" for a quarter rest, "~" after a
// chord tied to the next, "_" before one tied from the previous.
std::string Describe(const CVoice& voice)
{
    static const char* values[] = {"1", "2", "4", "8", "16", "32", "64", "128"};
    std::string out;
    for (const CVoiceItem* item : voice.GetElements()) {
        const auto* duration = dynamic_cast<const CDurationItem*>(item);
        if (!duration)
            continue;
        if (!out.empty())
            out += ' ';
        const auto* chord = dynamic_cast<const CChord*>(item);
        if (chord && chord->IsTied(0))
            out += '_';
        out += chord ? 'c' : 'r';
        out += values[duration->GetNoteValue()];
        out += std::string(size_t(duration->GetDots()), '.');
        if (chord && chord->IsTied(1))
            out += '~';
    }
    return out;
}

}  // namespace

TEST(TimedNotesInsert, LengthsBecomeDottedAndTiedValues)
{
    struct Case {
        uint32_t start, end;
        const char* expected;
    } cases[] = {
        {0, 96, "c2."},
        {0, 112, "c2.."},
        {0, 160, "c1~ _c4"},
        {0, 80, "c2~ _c8"},
        {0, 128 + 128 + 56, "c1~ _c1~ _c4.."},
        {48, 80, "r4 r8 c4"},
        {0, 1, "c128"},
        {0, 3, "c64."},
    };
    for (const Case& c : cases) {
        CVoice voice;
        TimedNoteList list;
        list.kind = TimedNoteList::KindNotes;
        list.voice1 = {Event(c.start, c.end, {60})};
        voice.InsertTimedNotes(list, false, 0);
        EXPECT_EQ(Describe(voice), c.expected) << c.start << "-" << c.end;
    }
}

TEST(TimedNotesInsert, GapsBetweenEventsAreRestsAndOverlapsNothing)
{
    CVoice voice;
    TimedNoteList list;
    list.voice1 = {Event(0, 32, {60}), Event(64, 96, {62}), Event(90, 122, {64})};
    voice.InsertTimedNotes(list, false, 0);
    EXPECT_EQ(Describe(voice), "c4 r4 c4 c4");
}

TEST(TimedNotesInsert, KeysOfOneEventMakeOneChordSpelledInTheContext)
{
    CVoice voice;
    voice.InsertElement(new CRest(0, 0));
    voice.InsertElement(new CRest(0, 0));
    TimedNoteList list;
    list.voice1 = {Event(0, 32, {60, 64, 67})};
    list.voice2 = {Event(0, 64, {61})};
    voice.InsertTimedNotes(list, false, 1);
    ASSERT_EQ(voice.GetCount(), 3);
    auto* chord = dynamic_cast<CChord*>(voice.GetAt(1));
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->GetHeadCount(), 3);
    CVoiceCursor cursor;
    cursor.Attach(&voice);
    cursor.SeekIndex(1);
    int sounding[3];
    for (int i = 0; i < 3; ++i)
        sounding[i] = CChord::ComputeSemitone(cursor.GetClef(), cursor.GetKey(), chord->GetHead(i).GetStep(),
                                              chord->GetHead(i).GetAlteration());
    EXPECT_EQ(sounding[0], 60);
    EXPECT_EQ(sounding[1], 64);
    EXPECT_EQ(sounding[2], 67);

    // The second list goes in on its own; a black key keeps its pitch.
    CVoice lower;
    lower.InsertTimedNotes(list, true, 0);
    ASSERT_EQ(Describe(lower), "c2");
    auto* black = dynamic_cast<CChord*>(lower.GetAt(0));
    CVoiceCursor lowerCursor;
    lowerCursor.Attach(&lower);
    EXPECT_EQ(CChord::ComputeSemitone(lowerCursor.GetClef(), lowerCursor.GetKey(), black->GetHead(0).GetStep(),
                                      black->GetHead(0).GetAlteration()),
              61);
}

// A white key outside the scale is written as played: C and F recorded in
// D major are C natural and F natural, not B sharp and E sharp.
TEST(TimedNotesInsert, WhiteKeysOutsideTheScaleAreWrittenAsTheirNaturals)
{
    CVoice voice;
    voice.InsertElement(new CKeySig(9));
    TimedNoteList list;
    list.voice1 = {Event(0, 32, {60}), Event(32, 64, {65})};
    voice.InsertTimedNotes(list, false, 1);
    ASSERT_EQ(voice.GetCount(), 3);
    const CKey key(9);
    for (int i = 1; i <= 2; ++i) {
        auto* chord = dynamic_cast<CChord*>(voice.GetAt(i));
        ASSERT_NE(chord, nullptr);
        const CNoteHead& head = chord->GetHead(0);
        EXPECT_EQ(head.GetAlteration() + key.GetDegreeAlteration(head.GetStep()), 0) << "written natural, " << i;
        CVoiceCursor cursor;
        cursor.Attach(&voice);
        cursor.SeekIndex(i);
        EXPECT_EQ(CChord::ComputeSemitone(cursor.GetClef(), cursor.GetKey(), head.GetStep(), head.GetAlteration()),
                  i == 1 ? 60 : 65);
    }
}

TEST(TimedNotesInsert, AnEmptyListInsertsNothing)
{
    CVoice voice;
    voice.InsertTimedNotes(TimedNoteList{}, false, 0);
    EXPECT_TRUE(voice.IsEmpty());
}

// The verses of a chord.
#include "model/elements/Chord.h"

#include <gtest/gtest.h>

TEST(ChordLyrics, SyllablesComeAndGoWithTheArray)
{
    CChord chord;
    EXPECT_EQ(chord.GetVerseCount(), 0);
    CLyricSyllable s;
    EXPECT_FALSE(chord.GetSyllable(0, s));

    CLyricSyllable hyphenOnly;
    hyphenOnly.m_bHyphen = 1;
    // A hyphen without text already counts as content, and the count is the highest used index
    // plus one, so verse 4 gives 5.
    chord.SetSyllable(4, hyphenOnly);
    EXPECT_EQ(chord.GetVerseCount(), 5);
    CLyricSyllable label;
    label.m_strLabel = "2.";
    chord.SetSyllable(1, label);
    EXPECT_EQ(chord.GetVerseCount(), 5);

    // Storing an empty syllable clears verse 4, and the unused verses 2 and 3 go with it: the
    // count falls to 2, just past the label.
    chord.SetSyllable(4, CLyricSyllable());
    EXPECT_EQ(chord.GetVerseCount(), 2);
    ASSERT_TRUE(chord.GetSyllable(1, s));
    EXPECT_EQ(s.m_strLabel, "2.");
    // Verse 0 was never filled, so clearing verse 1 leaves none.
    chord.SetSyllable(1, CLyricSyllable());
    EXPECT_EQ(chord.GetVerseCount(), 0);
    EXPECT_FALSE(chord.GetSyllable(1, s));

    // Verses outside 0 ... 8 are not stored.
    chord.SetSyllable(9, label);
    chord.SetSyllable(-1, label);
    EXPECT_EQ(chord.GetVerseCount(), 0);
    EXPECT_FALSE(chord.GetSyllable(9, s));
}

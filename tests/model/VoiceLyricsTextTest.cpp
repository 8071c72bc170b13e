// The lyrics of a voice as one text: writing, reading, the escape and the
// round trip of texts that the escape makes hard to read.
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Clef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A voice of a clef, then n chords with a rest after the first.
class LyricsVoice {
public:
    explicit LyricsVoice(int chords)
    {
        voice.InsertElement(new CClef);
        for (int i = 0; i < chords; ++i) {
            voice.InsertElement(new CChord(CDurationItem::Quarter, 0, i, 0));
            if (i == 0)
                voice.InsertElement(new CRest(CDurationItem::Quarter));
        }
    }
    // Chord n (rests and the clef do not count).
    CChord& Chord(int n)
    {
        int seen = 0;
        for (CVoiceItem* e : voice.GetElements())
            if (auto* c = dynamic_cast<CChord*>(e); c && seen++ == n)
                return *c;
        throw std::out_of_range("chord");
    }
    void Set(int chord, int verse, const std::string& text, bool hyphen = false, bool extender = false,
             const std::string& label = std::string(), bool left = false)
    {
        CLyricSyllable s;
        s.m_strSyllable = text;
        s.m_strLabel = label;
        s.m_bHyphen = hyphen;
        s.m_bExtender = extender;
        s.m_bAlignLeft = left;
        Chord(chord).SetSyllable(verse, s);
    }
    CLyricSyllable Get(int chord, int verse)
    {
        CLyricSyllable s;
        Chord(chord).GetSyllable(verse, s);
        return s;
    }
    std::string Text() const
    {
        std::string text;
        voice.GetLyricsText(text);
        return text;
    }

    CVoice voice;
};

TEST(VoiceLyricsText, WritesOneFieldPerChordAndOneLinePerVerse)
{
    LyricsVoice v(3);
    EXPECT_EQ(v.Text(), "") << "a voice without lyrics";
    EXPECT_EQ(v.voice.CountVerses(), 0);

    v.Set(0, 0, "Hal", true);
    v.Set(1, 0, "le", true);
    v.Set(2, 0, "lu");
    EXPECT_EQ(v.Text(), "Hal-/le-/lu");

    // A verse whose first chord has none starts with the separator; empty
    // fields after the last syllable are not written.
    v.Set(1, 2, "la");
    EXPECT_EQ(v.voice.CountVerses(), 3);
    EXPECT_EQ(v.Text(), "Hal-/le-/lu\r\n\r\n/la");

    LyricsVoice labelled(2);
    labelled.Set(0, 0, "Glo", true, false, "1.");
    labelled.Set(1, 0, "ry", false, true, std::string(), true);
    EXPECT_EQ(labelled.Text(), "1.#Glo-/<ry_");
}

TEST(VoiceLyricsText, ReadsFieldsWithTheirMarks)
{
    struct Case {
        const char* field;
        CLyricSyllable expected;
    };
    auto syl = [](const char* text, const char* label, bool left, bool hyphen, bool extender) {
        CLyricSyllable s;
        s.m_strSyllable = text;
        s.m_strLabel = label;
        s.m_bAlignLeft = left;
        s.m_bHyphen = hyphen;
        s.m_bExtender = extender;
        return s;
    };
    const Case cases[] = {
        {"x_", syl("x", "", false, false, true)},
        {"x\\_", syl("x_", "", false, false, false)},
        {"1.#Glo-", syl("Glo", "1.", false, true, false)},
        {"<a-_", syl("a", "", true, true, true)},
        {"a\\/b", syl("a/b", "", false, false, false)},
        {"\\#x", syl("#x", "", false, false, false)},
        // A syllable ending in a backslash, then the flag: the doubled
        // backslash is the escape of one backslash, the flag stays a flag.
        {"a\\\\-", syl("a\\", "", false, true, false)},
        {"a\\\\_", syl("a\\", "", false, false, true)},
        // The label ends at the first '#' that is not escaped.
        {"1\\##Glo", syl("Glo", "1#", false, false, false)},
    };
    for (const Case& c : cases) {
        LyricsVoice v(1);
        v.voice.SetLyricsText(c.field);
        EXPECT_EQ(v.Get(0, 0), c.expected) << c.field;
    }
}

TEST(VoiceLyricsText, RoundTripsEveryMarkCharacter)
{
    LyricsVoice v(4);
    v.Set(0, 0, "a/b");
    v.Set(1, 0, "a\\", true);       // a syllable ending in a backslash before a hyphen
    v.Set(2, 0, "<-_#", false, true, "1#");
    v.Set(3, 0, "\\", false, false, "\\");
    v.Set(1, 1, "x\\", false, true);
    const std::string text = v.Text();
    EXPECT_EQ(text.substr(0, 5), "a\\/b/");

    LyricsVoice back(4);
    back.voice.SetLyricsText(text);
    for (int c = 0; c < 4; ++c)
        for (int verse = 0; verse < 2; ++verse)
            EXPECT_EQ(back.Get(c, verse), v.Get(c, verse)) << c << "/" << verse;
    std::string again;
    back.voice.GetLyricsText(again);
    EXPECT_EQ(again, text);
}

TEST(VoiceLyricsText, ReplacesAllLyricsAndKeepsToNineVerses)
{
    LyricsVoice v(2);
    v.Set(0, 5, "old");
    v.Set(1, 0, "old");
    // Eleven lines: only verses 0-8 are taken; the text after the last
    // line break counts only when it is not empty.
    std::string text;
    for (int i = 0; i < 11; ++i)
        text += "v" + std::to_string(i) + "\r\n";
    v.voice.SetLyricsText(text);
    EXPECT_EQ(v.voice.CountVerses(), 9);
    for (int verse = 0; verse < 9; ++verse)
        EXPECT_EQ(v.Get(0, verse).m_strSyllable, "v" + std::to_string(verse));
    EXPECT_TRUE(v.Get(1, 0).IsEmpty()) << "chords beyond the fields lose their syllables";

    // Chords beyond the last field get nothing; an empty text clears all.
    v.voice.SetLyricsText("a/b/c/d");
    EXPECT_EQ(v.Get(1, 0).m_strSyllable, "b");
    v.voice.SetLyricsText("");
    EXPECT_EQ(v.voice.CountVerses(), 0);
    v.Set(0, 3, "x");
    v.voice.ClearLyrics();
    EXPECT_EQ(v.voice.CountVerses(), 0);
}

TEST(VoiceLyricsText, EscapeAndUnescapeAreInverse)
{
    EXPECT_EQ(EscapeLyricText("a/b\\c<d-e_f#g"), "a\\/b\\\\c\\<d\\-e\\_f\\#g");
    EXPECT_EQ(UnescapeLyricText("a\\/b\\\\c"), "a/b\\c");
    EXPECT_EQ(UnescapeLyricText("trailing\\"), "trailing");
    for (const std::string s : {"", "plain", "\\\\\\", "#_-</"})
        EXPECT_EQ(UnescapeLyricText(EscapeLyricText(s)), s);
}

}  // namespace

// Interface-text substitution: pairs in file order with the restart rule,
// the alternative key markers, and reading spelling.dat.
#include "dialogs/UiText.h"
#include "shell/core/MainApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Pairs {
    std::vector<std::string> from, to;
};

Pairs ParsePairs(const std::string& spelling)
{
    Pairs p;
    ParseSpellingFile(spelling, p.from, p.to);
    return p;
}

struct SubstitutionCase {
    const char* name;
    const char* spelling;  // spelling.dat text
    std::string text;
    bool alternativeKeys;
    std::string expected;
    bool changed;
};

class Substitution : public ::testing::TestWithParam<SubstitutionCase> {};

TEST_P(Substitution, RewritesAsTheRulesSay)
{
    const SubstitutionCase& c = GetParam();
    Pairs p = ParsePairs(c.spelling);
    std::string text = c.text;
    EXPECT_EQ(SubstituteUiText(text, p.from, p.to, c.alternativeKeys), c.changed);
    EXPECT_EQ(text, c.expected);
}

const std::string Crotchet = "Crotchet (\xF0" "43)";

INSTANTIATE_TEST_SUITE_P(
    Cases, Substitution,
    ::testing::Values(
        SubstitutionCase{"EveryOccurrence", "Colour^Color\n", "Colours and Colour", false,
                         "Colors and Color", true},
        // The search is exact and case-sensitive.
        SubstitutionCase{"CaseSensitive", "Colour^Color\n", "colours, COLOUR", false, "colours, COLOUR",
                         false},
        // A later pair sees the result of the earlier ones.
        SubstitutionCase{"FileOrder", "ab^x\nxc^y\n", "abc", false, "y", true},
        SubstitutionCase{"FileOrderReversed", "xc^y\nab^x\n", "abc", false, "xc", true},
        // Restart from the start: a replacement that forms a new match
        // before it is replaced as well.
        SubstitutionCase{"RestartFromStart", "ab^b\n", "aab", false, "b", true},
        // A right side that contains its left side goes on after the
        // inserted text and so finishes.
        SubstitutionCase{"SelfContainingPair", "col^colour\n", "col col", false, "colour colour", true},
        SubstitutionCase{"SelfContainingThenPlain", "a^aa\naa^b\n", "a", false, "b", true},
        SubstitutionCase{"NoPairsNoMarker", "", "Plain text", false, "Plain text", false},
        SubstitutionCase{"MarkerNormalKeys", "", Crotchet, false, "Crotchet (4)", true},
        SubstitutionCase{"MarkerAlternativeKeys", "", Crotchet, true, "Crotchet (3)", true},
        SubstitutionCase{"TwoMarkers", "", "\xF0" "12-\xF0" "34", true, "2-4", true},
        // A marker cut short is deleted with what follows it.
        SubstitutionCase{"MarkerMissingBoth", "", "Key \xF0", false, "Key ", true},
        SubstitutionCase{"MarkerMissingOne", "", "Key \xF0" "4", true, "Key ", true},
        // Pairs run before markers, so a pair cannot see the marker bytes
        // resolved.
        SubstitutionCase{"PairsBeforeMarkers", "(4)^(four)\n", Crotchet, false, "Crotchet (4)", true}),
    [](const ::testing::TestParamInfo<SubstitutionCase>& info) { return std::string(info.param.name); });

TEST(SubstitutionGuard, GrowingPairStopsAtTheLengthLimit)
{
    // ab -> bbaa never finds ab inside its own right side, yet every
    // replacement forms new matches: without a limit it grows exponentially.
    std::vector<std::string> from{"ab"}, to{"bbaa"};
    std::string text = std::string(40, 'a') + "b";
    EXPECT_TRUE(SubstituteUiText(text, from, to, false));
    EXPECT_LE(text.size(), UiTextMaxLength + 4);
}

TEST(SubstitutionGuard, UnevenListsUseTheCommonPairs)
{
    std::vector<std::string> from{"a", "b"}, to{"x"};
    std::string text = "ab";
    SubstituteUiText(text, from, to, false);
    EXPECT_EQ(text, "xb");
}

TEST(SubstitutionApp, UsesTheApplicationPairsAndKeyMap)
{
    CMainApp app;
    app.m_spellFrom = {"Colour"};
    app.m_spellTo = {"Color"};
    std::string text = "Colours " + Crotchet;
    EXPECT_TRUE(SubstituteUiText(text));
    EXPECT_EQ(text, "Colors Crotchet (4)");
    // The texts are rebuilt from the table each time; switching the keys
    // shows on the next rebuild.
    app.m_bDurationKeysAlt = true;
    text = Crotchet;
    SubstituteUiText(text);
    EXPECT_EQ(text, "Crotchet (3)");
}

TEST(SpellingFile, KeepsOnlyWellFormedPairs)
{
    Pairs p = ParsePairs("# comment\n"
                         "\n"
                         "Colour^Color\r\n"
                         "^starts with caret\n"
                         "no caret at all\n"
                         "a^b^c\n"
                         "x^\n"
                         "last^line without newline");
    EXPECT_EQ(p.from, (std::vector<std::string>{"Colour", "a", "x", "last"}));
    EXPECT_EQ(p.to, (std::vector<std::string>{"Color", "b^c", "", "line without newline"}));
}

TEST(SpellingFile, IsBounded)
{
    std::string text = std::string(SpellingMaxLineLength + 1, 'x') + "^y\n";
    for (std::size_t i = 0; i < SpellingMaxPairs + 10; ++i)
        text += "a^b\n";
    Pairs p = ParsePairs(text);
    EXPECT_EQ(p.from.size(), SpellingMaxPairs);
    EXPECT_EQ(p.to.size(), SpellingMaxPairs);
    EXPECT_EQ(p.from.front(), "a");
}

TEST(SpellingFile, AppendsToWhatIsThere)
{
    Pairs p;
    p.from = {"one"};
    p.to = {"1"};
    ParseSpellingFile("two^2", p.from, p.to);
    EXPECT_EQ(p.from, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(p.to, (std::vector<std::string>{"1", "2"}));
}

}  // namespace

namespace {

TEST(SpellingFile, ReadsTheFileAndReportsAMissingOne)
{
    const std::string path = ::testing::TempDir() + "melvora-spelling.dat";
    {
        std::ofstream out(path, std::ios::binary);
        out << "# word list\r\nColour^Color\r\ncentre^center";
    }
    std::vector<std::string> from, to;
    EXPECT_TRUE(ReadSpellingFile(path, from, to));
    EXPECT_EQ(from, (std::vector<std::string>{"Colour", "centre"}));
    EXPECT_EQ(to, (std::vector<std::string>{"Color", "center"}));
    std::remove(path.c_str());
    EXPECT_FALSE(ReadSpellingFile(path, from, to));
    EXPECT_EQ(from.size(), 2u);
}

}  // namespace

// Transposing a range of a voice through its key signatures: where key
// signatures go in and which stay, the octave correction of a tonic that
// passes C, and the check forms that change nothing.
#include "model/pitch/Interval.h"
#include "tests/model/SystemTestSupport.h"

#include <sstream>

using namespace containertest;

namespace {

// A voice written as tokens: C a treble clef, T a 4/4 time signature, B a
// barline, K<code> a key signature, n<step> a quarter note.
void Build(CVoice& voice, const std::string& tokens)
{
    std::istringstream in(tokens);
    std::string t;
    while (in >> t) {
        if (t == "C")
            voice.InsertElement(new CClef);
        else if (t == "T")
            voice.InsertElement(new CTimeSig);
        else if (t == "B")
            voice.InsertElement(new CBarline);
        else if (t[0] == 'K')
            voice.InsertElement(new CKeySig(uint8_t(std::stoi(t.substr(1)))));
        else
            voice.InsertElement(Quarter(std::stoi(t.substr(1))));
    }
}

std::string Show(const CVoice& voice)
{
    std::string s;
    for (const CVoiceItem* e : voice.GetElements()) {
        if (!s.empty())
            s += ' ';
        switch (e->GetType()) {
        case CVoiceItem::typeClef: s += "C"; break;
        case CVoiceItem::typeTimeSig: s += "T"; break;
        case CVoiceItem::typeBarline: s += "B"; break;
        case CVoiceItem::typeKeySig: s += "K" + std::to_string(static_cast<const CKeySig*>(e)->GetCode().GetCode()); break;
        case CVoiceItem::typeChord: s += "n" + std::to_string(static_cast<const CChord*>(e)->GetHead(0).GetStep()); break;
        default: s += "?"; break;
        }
    }
    return s;
}

struct TransposeCase {
    const char* name;
    const char* voice;
    int start, end;     // end -1: the element count
    int semitones;      // used when steps < 0
    bool preferSharps;
    int steps, quality; // an interval when steps >= 0; down when semitones < 0
    const char* expected;
    bool result;
};

class VoiceTranspose : public ContainerTest, public ::testing::WithParamInterface<TransposeCase> {
protected:
    CStaff m_staff{nullptr, false};
    CVoice& m_voice = *m_staff.GetVoice(0);
};

TEST_P(VoiceTranspose, MovesKeySignaturesAndCorrectsOctaves)
{
    const TransposeCase& c = GetParam();
    Build(m_voice, c.voice);
    const std::string before = Show(m_voice);
    const int end = c.end < 0 ? m_voice.GetCount() : c.end;
    bool check, result;
    if (c.steps < 0) {
        check = m_voice.CanTransposeBySemitones(c.start, end, c.semitones, c.preferSharps);
        EXPECT_EQ(Show(m_voice), before) << "the check form changed the voice";
        result = m_voice.TransposeBySemitones(c.start, end, c.semitones, c.preferSharps);
    } else {
        const CInterval interval(c.steps, c.quality, c.semitones >= 0);
        check = m_voice.CanTransposeByInterval(c.start, end, interval);
        EXPECT_EQ(Show(m_voice), before) << "the check form changed the voice";
        result = m_voice.TransposeByInterval(c.start, end, interval);
    }
    EXPECT_EQ(check, c.result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Show(m_voice), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceTranspose,
    ::testing::Values(
        // The key goes behind the clef; the heads keep their steps and
        // nothing follows the range at the voice's end.
        TransposeCase{"WholeVoiceInCUpTwo", "C T n0 n1 n2", 0, -1, 2, false, -1, 0, "C K9 T n0 n1 n2", true},
        // Bars 2 and 3 (with the barline closing bar 3) in G down a major
        // second: F major at the start of bar 2, G major again after bar 3.
        TransposeCase{"BarsTwoAndThreeDownAMajorSecond",
                      "C K8 T n0 n0 B n1 n1 B n2 n2 B n3 n3", 6, 12, -1, false, 1, 3,
                      "C K8 T n0 n0 B K6 n1 n1 B n2 n2 B K8 n3 n3", true},
        // The tonic passes C: every head moves up seven steps.
        TransposeCase{"BMajorUpTwoGivesDFlat", "C K12 T n0 n3", 0, -1, 2, false, -1, 0, "C K2 T n7 n10", true},
        TransposeCase{"BMajorUpTwoWithSharpsGivesCSharp", "C K12 T n0 n3", 0, -1, 2, true, -1, 0, "C K14 T n7 n10",
                      true},
        // Eleven semitones up reach the tonic B; the key table spells it C
        // flat unless sharps are preferred. Neither passes C.
        TransposeCase{"CMajorUpElevenWithSharpsGivesB", "C T n0 n4", 0, -1, 11, true, -1, 0, "C K12 T n0 n4", true},
        TransposeCase{"CMajorUpElevenGivesCFlat", "C T n0 n4", 0, -1, 11, false, -1, 0, "C K0 T n0 n4", true},
        // A key signature inside the range moves too.
        TransposeCase{"KeySignatureInsideTheRange", "C T n0 K9 n0", 0, -1, 2, false, -1, 0, "C K9 T n0 K11 n0", true},
        // A head that the correction would carry past step 63: the other
        // chords still move in the applying form.
        TransposeCase{"HeadOutOfRange", "C K12 T n0 n60", 0, -1, 2, false, -1, 0, "C K2 T n7 n60", false},
        // Key signatures that change nothing go again.
        TransposeCase{"PrimeLeavesNoRedundantKeys", "C T n0 n1 n2", 3, 4, 0, false, -1, 0, "C T n0 n1 n2", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerTest, VoiceTransposeCheckFormOfAHeadAtSixtyLeavesEverythingAlone)
{
    CStaff staff(nullptr, false);
    CVoice& voice = *staff.GetVoice(0);
    Build(voice, "C K12 T n60");
    EXPECT_FALSE(voice.CanTransposeBySemitones(0, voice.GetCount(), 2, false));
    EXPECT_EQ(Show(voice), "C K12 T n60");
}

}  // namespace

// The seed corpus of the record fuzz target is what this writer produces:
// the test compares tests/fuzz/corpus/records with freshly written records
// (MELVORA_UPDATE_REFERENCES=1 rewrites the files).
#include "tests/model/SystemTestSupport.h"

#include "model/elements/LyricSyllable.h"
#include "model/elements/PageAnchor.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace containertest;

namespace {

// A voice with one element of every stored type, lyrics and marks.
void FillRichVoice(CVoice& voice)
{
    voice.InsertElement(new CClef(CClefCode(2, 1, 1).GetCode()));
    voice.InsertElement(new CKeySig(4));
    voice.InsertElement(new CTimeSig(CMeter(6, 3, false).GetWord()));
    CChord* chord = new CChord(3, 1, -2, 1);
    chord->ToggleHead(2);
    chord->ToggleHead(4);
    chord->SetTies(false, true);
    chord->SetArticulation(CChord::artTenuto);
    CLyricSyllable syllable;
    syllable.m_strSyllable = "la";
    syllable.m_bHyphen = 1;
    chord->SetSyllable(0, syllable);
    syllable.m_strSyllable = "lu";
    syllable.m_strLabel = "2.";
    chord->SetSyllable(1, syllable);
    voice.InsertElement(chord);
    CRest* rest = new CRest(4, 0);
    rest->SetVerticalOffset(-3);
    voice.InsertElement(rest);
    CRest* multi = new CRest(CDurationItem::Whole, 0);
    multi->SetBarCount(12);
    voice.InsertElement(multi);
    voice.InsertElement(new CBarline(CBarline::endStartRepeat, CBarline::toNextStaff));
    voice.InsertElement(new CPageAnchor);
    voice.InsertElement(new CChord(CDurationItem::Breve, 2, 5, -1));
}

struct Seed {
    const char* name;
    int kind;  // 0 voice, 1 staff, 2 system
    int revision;
    std::function<void(CArchive&)> write;
};

class SystemFuzzSeedsTest : public ContainerTest {
protected:
    ScoreDouble m_score{4};
};

TEST_F(SystemFuzzSeedsTest, CorpusMatchesTheWriter)
{
    CSystem system(&m_score, CSystem::modeOneStaff);
    CStaff& staff = *system.GetStaff(0);
    FillRichVoice(*staff.GetVoice(0));
    staff.SetTemplateIndex(1);
    staff.SetMeter(CMeter(6, 3));
    staff.SetExtraSpaces(2, -1);
    staff.AddVoice(-1, true);
    staff.GetVoice(1)->InsertElement(Quarter(-4));
    staff.GetVoice(1)->SetStemMode(-1);
    CStaff* second = new CStaff(&system, true);
    second->SetTemplateIndex(3);
    second->SetColor(RGB(0x12, 0x34, 0x56));
    system.InsertStaffAt(-1, second);
    system.SetTempo(72);
    system.SetFlags(CSystem::FlagJustify | CSystem::NamesShort);
    CSystem plain(&m_score, CSystem::modeOneStaff);

    const std::vector<Seed> seeds = {
        {"voice_rich", 0, 2, [&](CArchive& ar) { staff.GetVoice(0)->Serialize(ar); }},
        {"voice_rev1", 0, 1, [&](CArchive& ar) { staff.GetVoice(0)->Serialize(ar); }},
        {"staff_two_voices", 1, 2, [&](CArchive& ar) { staff.Serialize(ar); }},
        {"staff_rev0", 1, 0, [&](CArchive& ar) { staff.Serialize(ar); }},
        {"system_new", 2, 2, [&](CArchive& ar) { plain.Serialize(ar); }},
        {"system_two_staves", 2, 2, [&](CArchive& ar) { system.Serialize(ar); }},
        {"system_rev1", 2, 1, [&](CArchive& ar) { system.Serialize(ar); }},
    };
    const bool update = std::getenv("MELVORA_UPDATE_REFERENCES") != nullptr;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        Bytes bytes = {uint8_t(seed.kind | (seed.revision << 2))};
        const Bytes record = Write(seed.write, seed.revision);
        bytes.insert(bytes.end(), record.begin(), record.end());
        const std::string path = std::string(MELVORA_SOURCE_DIR) + "/tests/fuzz/corpus/records/" + seed.name;
        if (update) {
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Hex(stored), Hex(bytes));
    }
}

TEST_F(SystemFuzzSeedsTest, RichVoiceRoundTrips)
{
    CStaff staff(nullptr, false);
    FillRichVoice(*staff.GetVoice(0));
    const Bytes bytes = Write([&](CArchive& ar) { staff.Serialize(ar); });
    CStaff read(nullptr);
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    EXPECT_EQ(Types(*read.GetVoice(0)), "2 3 4 1 0 0 5 7 1");
    EXPECT_EQ(Hex(Write([&](CArchive& ar) { read.Serialize(ar); })), Hex(bytes));
}

}  // namespace
